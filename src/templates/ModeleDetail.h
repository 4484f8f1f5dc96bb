#pragma once

#include "CForm.h"

class QMenu;

// A plain resizable form whose pop-up menu offers the main window's euro converter.
class TfrmModeleDetail : public TCForm {
    Q_OBJECT
public:
    explicit TfrmModeleDetail(QWidget* parent = nullptr);

    QMenu* pmModeleDetail;
    // The main window's euro converter action; nullptr without a main window.
    QAction* MnEuro;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
