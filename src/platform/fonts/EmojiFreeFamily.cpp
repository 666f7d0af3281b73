/*
 * Copies each face through EmojiFreeFace::make, stopping at the first face that cannot be copied
 * and giving only that face's reason. The copies keep the order of the faces. They are returned
 * only if at least one face lost a character; otherwise an empty Family with no reason comes back.
 */
#include "platform/fonts/EmojiFreeFamily.h"

#include "platform/fonts/EmojiFreeFace.h"

#include <QFile>

namespace EmojiFreeFamily {

Family make(const std::vector<SystemFontFiles::Face>& faces, const QString& family,
            const std::function<bool(char32_t)>& inColour)
{
    Family made;
    qsizetype takenOut = 0;
    for (const SystemFontFiles::Face& face : faces) {
        // Each reason starts with the face's family and file, then the failure.
        const auto fails = [&](const QString& why) {
            return Family{{}, QStringLiteral("%1 (%2): %3").arg(face.family, face.file, why)};
        };
        // Fontconfig numbers a variable face's named instances from 1 in the index's upper
        // half, and a collection's faces from 0 in its lower half.
        if (face.index >> 16 != 0)
            return fails(QString::fromLatin1(EmojiFreeFace::kVariableFace));
        if (face.index != 0)
            return fails(QStringLiteral("face %1 of its file, where only a file's first face is copied").arg(face.index));
        QFile file(face.file);
        if (!file.open(QIODevice::ReadOnly))
            return fails(QStringLiteral("cannot be read: %1").arg(file.errorString()));
        EmojiFreeFace::Copy copy = EmojiFreeFace::make(file.readAll(), family, inColour);
        if (!copy.file)
            return fails(copy.whyNot);
        takenOut += copy.takenOut;
        made.faces.push_back(std::move(*copy.file));
    }
    // Example: a regular face with 12 characters taken out and a bold with none gives both copies;
    // 0 and 0 gives an empty Family with an empty reason.
    return takenOut > 0 ? made : Family{};
}

}  // namespace EmojiFreeFamily
