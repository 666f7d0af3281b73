#pragma once

#include <QString>

// Picture and thumbnail URLs on the picture hosts of the settings ("pictures/host" and
// "pictures/alternate_host"). A picture key from the server is escaped as one path segment, so
// it can add no folder, query or fragment to the URL. An empty key gives the empty text (no
// picture to load).
namespace PictureUrl {

enum class Host { Picture, Alternate };

// "http://" + host + "/" + key
QString full(const QString& key, Host host = Host::Picture);
// The picture cropped to width × height: full + "?imageView2/1/w/W/h/H/interlace/1".
QString cropped(const QString& key, int width, int height, Host host = Host::Picture);
// The picture fitted to a height: full + "?imageView2/2/h/H/interlace/1".
QString fitted(const QString& key, int height, Host host = Host::Picture);

// A server picture URL from an answer's prefix and suffix ("qiniu_url" + key + "big_endurl").
// Empty unless the prefix starts an http or https URL and the key is not empty.
QString server(const QString& prefix, const QString& key, const QString& suffix);

// The key as one escaped path segment.
QString segment(const QString& key);

}  // namespace PictureUrl
