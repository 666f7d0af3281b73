#pragma once

#include <QString>

// Draws the mission detail's pictures into the resources folder.
void drawMissionDetailArt(const QString& dir);
