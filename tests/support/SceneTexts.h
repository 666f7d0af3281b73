#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The texts of a scene's widgets (SceneWriter) that have the object name given, in paint
// order: those a person sees at least in part, or, with `covered` true, those that other
// widgets hide entirely.
inline QStringList sceneTextsNamed(const QJsonArray& scene, const QString& objectName, bool covered = false)
{
    QStringList texts;
    for (const QJsonValue& entry : scene) {
        if (entry[QLatin1String("name")].toString() == objectName
            && entry[QLatin1String("covered")].toBool() == covered)
            texts << entry[QLatin1String("text")].toString();
    }
    return texts;
}

// The place in paint order of the first widget with the object name given; -1 when the scene
// has none.
inline int scenePaintIndex(const QJsonArray& scene, const QString& objectName)
{
    for (int i = 0; i < scene.size(); ++i) {
        if (scene[i][QLatin1String("name")].toString() == objectName)
            return i;
    }
    return -1;
}
