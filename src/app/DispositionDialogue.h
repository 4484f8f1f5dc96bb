#pragma once

#include <QHBoxLayout>

#include <initializer_list>

class QWidget;

// The row of buttons at the bottom of the plain dialogs, on the right.
QHBoxLayout* LigneBoutons(std::initializer_list<QWidget*> boutons);
