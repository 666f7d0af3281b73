#pragma once

#include <QString>

#include <functional>

// The two callbacks of one multi-picture upload: what follows when one picture is stored (with
// its key) and when one fails. Each sequence has a helper of its own, so that a sequence
// started while another runs never takes over the other's callbacks.
class QiniuUploadHelper {
public:
    std::function<void(const QString& key)> singleSuccessBlock;
    std::function<void()> singleFailureBlock;
};
