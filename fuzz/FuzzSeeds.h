#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// Believable inputs for every fuzz target, made fresh rather than kept: HTTP answers framed
// every way a server frames them, the local stub's answers to every endpoint the client calls
// (from its sample answers file), the object store's answers, the return URLs the payment
// stand-ins write, small pictures in every format the image loader reads, user-defaults files
// as the client writes them, typed amounts and chat texts, and the installed font faces that the
// font set-up reads (cut down to the tables it reads) with their character maps and names.
namespace FuzzSeeds {

// Seeds by target name (the names of FuzzBodies::targets()).
QMap<QString, QList<QByteArray>> make(const QString& stubAnswersFile);

}  // namespace FuzzSeeds
