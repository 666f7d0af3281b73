#pragma once

#include <QString>

// The client's own caches folder as the enterprise centre shows and clears it. Symbolic links
// are never followed: a link counts and goes as itself, never what it points to, and nothing
// outside the folder is counted or removed.
namespace CacheFolder {

// The sum of the sizes of everything below the folder, at all depths, folders included (each
// one's own size), links as themselves; 0 when the folder is missing or is itself a link.
qint64 sizeInBytes(const QString& folder);
// The size in megabytes as the centre shows it: "%.1fM" ("3.4M", "0.0M").
QString sizeText(const QString& folder);
QString sizeText(qint64 bytes);
// Removes everything below the folder (the folder itself stays). What cannot be removed stays.
void clear(const QString& folder);

}  // namespace CacheFolder
