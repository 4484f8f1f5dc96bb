#pragma once

#include "FenetrePrincipale.h"

#include <QMainWindow>
#include <QString>

#include <exception>

class QLabel;
class QMdiArea;

// The application's frame: the list windows open in its MDI area; its creation opens the session and its
// close ends it.
class TMainForm : public QMainWindow, public IFenetrePrincipale {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    static QString TitreDeBase() { return QStringLiteral("Kelm - Ordanel(MySQL) - Version 14.1.1"); }

    // Opens the session: the connection (a failure ends the run), then the date format and the status bar.
    // Each step runs only while no end of the application was requested.
    void FormCreate();
    // At the first show: the splash goes.
    void FormShow();
    // Asks for confirmation, closes the list windows and releases the establishment's usage counter;
    // false keeps the application running.
    bool FormCloseQuery();
    // Ends the application after a refusal during an establishment's entry, releasing only the counter of
    // the establishment the run holds (`etablissementTenu`, empty for none).
    void QuitterApplication(const QString& etablissementTenu);
    // The handler of every exception that nobody caught.
    void AppException(QObject* emetteur, const std::exception& erreur);
    void ActionQuitterExecute();

    QMdiArea* MdiArea() const { return m_mdiArea; }

    // What the list windows use of the main window (see FenetrePrincipale.h).
    QMdiArea* ZoneMdi() const override { return m_mdiArea; }
    QWidget* BarreOutils() const override { return tbMain_NEW; }
    QMenuBar* BarreMenus() const override { return menuBar(); }
    QIcon ImageAction(int index) const override;
    QAction* ActionConvertisseur() const override;

    // The tool bar's panel: the speed buttons of the main window, then those of the active list window.
    QWidget* tbMain_NEW;

    // Panel texts of the status bar, by the panel numbers of the design (0 to 4).
    QString TextePanneau(int panneau) const;
    void SetTextePanneau(int panneau, const QString& texte);

protected:
    void showEvent(QShowEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    // Commits the release of a usage counter; a failure rolls back and is reported, and never blocks
    // the end of the run.
    void LibererCompteur(const QString& etablissementId, const QString& localisation);

    QMdiArea* m_mdiArea;
    QLabel* m_panneaux[5];
    bool m_montree = false;
};

extern TMainForm* MainForm;
