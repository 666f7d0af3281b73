#pragma once

#include <QString>

// The application's resource folder: MyTabBar.plist, images and the local settings profile.
// Chosen by QUILLORA_RESOURCES, else the resources folder beside the executable or above it.
class Resources {
public:
    explicit Resources(const QString& dir);
    static QString locateDefault();

    QString dir() const { return m_dir; }
    // A file of the resource folder; empty when there is none.
    QString path(const QString& name) const;
    // An image by name, with or without ".png" (also "@2x" variants); empty when there is none.
    QString imagePath(const QString& name) const;

private:
    QString m_dir;
};
