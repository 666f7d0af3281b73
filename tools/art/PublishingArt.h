#pragma once

#include <QString>

// The pictures of the home tab, the compose screen and the school chooser: the three mission
// kinds, the picture strip's add, delete and stepper buttons, the search button and the chips'
// delete badge.
void drawPublishingArt(const QString& dir);
