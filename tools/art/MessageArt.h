#pragma once

#include <QString>

// Draws the messages screens' images into the resources folder.
void drawMessageArt(const QString& dir);
