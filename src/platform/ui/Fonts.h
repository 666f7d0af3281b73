#pragma once

#include <QFont>

// The system font at a size in points (one point is one pixel on this screen).
QFont systemFont(double points);
QFont boldSystemFont(double points);
