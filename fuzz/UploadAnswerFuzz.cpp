// The answers around a picture upload: the object store's answer to the upload, and the API
// server's upload-token answer.
#include "FuzzBodies.h"

#include "platform/net/ObjectStoreUploader.h"
#include "shell/UploadImageTool.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace FuzzBodies {

void uploadAnswer(const QByteArray& input)
{
    for (const int status : {200, 401, 0}) {
        const ObjectStoreResult result = ObjectStoreResult::fromAnswer(status, input);
        const QString key = UploadImageTool::storedKeyOf(result);
        check(key.isEmpty() || result.isStored(), "a key is taken only from a stored picture");
        check(status == 200 || key.isEmpty(), "a refused upload gives no key");
        check(result.isStored() || !result.errorText.isEmpty(), "a failed upload says why");
    }
    UploadImageTool::tokenOf(QJsonDocument::fromJson(input).object());
}

}  // namespace FuzzBodies
