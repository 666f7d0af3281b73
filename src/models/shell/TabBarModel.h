#pragma once

#include <QString>

// One tab of the tab bar, as the tab list resource describes it.
struct TabBarModel {
    QString className;  // the tab's root screen class
    QString title;
    QString image1;     // image when the tab is not selected
    QString image2;     // image when it is selected
};
