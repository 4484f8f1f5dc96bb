#pragma once

#include "ModeleAssistant.h"

#include <QList>
#include <QString>

// A wizard of `nbPages` pages that records what the template asks of it. ControlePage answers
// `accepter`; Executer raises an Exception with `erreur` when it is not empty, EAbort with `abandon`.
class TfrmAssistEssai : public TfrmModeleAssistant {
    Q_OBJECT
public:
    explicit TfrmAssistEssai(int nbPages = 3);

    QList<int> pagesInitialisees;
    QList<int> pagesControlees;
    bool accepter = true;
    QString erreur;
    bool abandon = false;
    int executions = 0;

protected:
    void InitialiserPage(int page) override;
    bool ControlePage(int page) override;
    void Executer() override;
};
