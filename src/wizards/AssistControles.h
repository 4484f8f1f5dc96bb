#pragma once

#include "ModeleAssistant.h"

class QLabel;
class QProgressBar;
class QRadioButton;
class TCButton;
class TCPanel;
class TdmAssistControles;

// The prior-controls wizard: the pre-check, the run of the controls with its progress, the verdict, the
// printing of the results list, and on Terminer the stamp of the Ordanel. The whole visit is one
// transaction, started on page 0 and committed by Terminer; the opener rolls back whatever is left open.
class TfrmAssistControles : public TfrmModeleAssistant {
    Q_OBJECT
public:
    explicit TfrmAssistControles(QWidget* parent = nullptr);
    ~TfrmAssistControles() override;

    TdmAssistControles& Module() const { return *m_module; }
    quint8 Verdict() const { return m_verdict; }
    // The controls are running: nothing may close the wizard or start them again.
    bool EnCours() const { return m_enCours; }

    QLabel* Label1;
    TCPanel* CPanelMessage;
    QLabel* Memo1;
    QProgressBar* pbBarreProgression;
    QWidget* TabSheet3;
    QLabel* Label3;
    TCPanel* CPanelResulat;
    QRadioButton* rbPasErreur;
    QRadioButton* rbErreursNonBloquantes;
    QRadioButton* rbErreursBloquantes;
    QLabel* Label4;
    TCButton* btEditer;
    QWidget* TabSheet4;
    QLabel* Label5;

    void btEditerClick();

protected:
    void InitialiserPage(int page) override;
    bool ControlePage(int page) override;
    void Executer() override;
    bool FormCloseQuery() override;

private:
    void ConstruirePages();
    bool ExecuterControles();

    TdmAssistControles* m_module;
    // Set until the controls have run once: entering page 0 then starts the transaction and the
    // pre-check, leaving it runs the controls. Précédent comes back without running anything again.
    bool m_premierPassage = true;
    bool m_enCours = false;
    quint8 m_verdict = 0;
};

// Runs the wizard modally with the caption; whatever way it closes, a transaction still open is rolled
// back.
void OuvrirAssistControles(const QString& caption);
