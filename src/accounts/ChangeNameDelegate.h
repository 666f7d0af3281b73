#pragma once

#include <QString>

// Told the new enterprise name once the server has accepted it.
class ChangeNameDelegate {
public:
    virtual ~ChangeNameDelegate() = default;
    virtual void name(const QString& name) = 0;
};
