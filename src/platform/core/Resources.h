#pragma once

#include <QString>

// The application's resource folder: MyTabBar.plist, images and the local settings profile.
class Resources {
public:
    explicit Resources(const QString& dir);
    // The folder QUILLORA_RESOURCES names, else the source tree's resources/, whose place the
    // build writes into the client: never a folder found from the working folder, so that the
    // client starts the same from a launcher or from a shell anywhere.
    static QString locateDefault();

    QString dir() const { return m_dir; }
    // A file of the resource folder; empty when there is none.
    QString path(const QString& name) const;
    // An image by name, with or without ".png" (also "@2x" variants); empty when there is none.
    QString imagePath(const QString& name) const;

private:
    QString m_dir;
};
