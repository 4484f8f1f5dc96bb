#pragma once

#include <Qt>

// The frame of the template dialogs: a fixed border with only the system menu (a title and a close box).
inline constexpr Qt::WindowFlags BordureDialogueFixe = Qt::Dialog | Qt::CustomizeWindowHint |
                                                       Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                       Qt::WindowCloseButtonHint;
