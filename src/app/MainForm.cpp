#include "MainForm.h"

#include "ApplicationOrdanel.h"
#include "Exceptions.h"
#include "Intro.h"
#include "MessageKelm.h"
#include "ServerLog.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(TitreDeBase());
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdiArea);

    tbMain_NEW = new QWidget;
    tbMain_NEW->setObjectName(QStringLiteral("tbMain_NEW"));
    tbMain_NEW->setFixedHeight(29);
    tbMain_NEW->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QToolBar* barreOutils = addToolBar(QStringLiteral("Barre d'outils"));
    barreOutils->setMovable(false);
    barreOutils->addWidget(tbMain_NEW);

    // Establishment, working date, free panel, user, year. A hint shown in the status bar hides them.
    const int largeurs[5] = {90, 90, 350, 130, 0};
    for (int i = 0; i < 5; ++i) {
        m_panneaux[i] = new QLabel(this);
        m_panneaux[i]->setIndent(20);
        if (largeurs[i] > 0)
            m_panneaux[i]->setFixedWidth(largeurs[i]);
        statusBar()->addWidget(m_panneaux[i], largeurs[i] > 0 ? 0 : 1);
    }
    if (!MainForm) {
        MainForm = this;
        InstallerFenetrePrincipale(this);
    }
}

TMainForm::~TMainForm() {
    if (MainForm == this) {
        MainForm = nullptr;
        InstallerFenetrePrincipale(nullptr);
    }
}

QIcon TMainForm::ImageAction(int index) const {
    // The images of the list windows' actions: the desktop theme's, else the style's nearest.
    struct Image {
        int index;
        const char* theme;
        QStyle::StandardPixmap secours;
    };
    static const Image images[] = {
        {4, "document-print", QStyle::SP_FileIcon},
        {8, "list-add", QStyle::SP_FileDialogNewFolder},
        {21, "document-properties", QStyle::SP_FileDialogDetailedView},
        {22, "list-remove", QStyle::SP_TrashIcon},
        {23, "view-refresh", QStyle::SP_BrowserReload},
        {24, "document-preview", QStyle::SP_FileDialogContentsView},
    };
    for (const Image& image : images) {
        if (image.index == index)
            return QIcon::fromTheme(QString::fromLatin1(image.theme), style()->standardIcon(image.secours));
    }
    return {};
}

QAction* TMainForm::ActionConvertisseur() const {
    return findChild<QAction*>(QStringLiteral("ActionConvertisseur"));
}

QString TMainForm::TextePanneau(int panneau) const {
    return m_panneaux[panneau]->text();
}

void TMainForm::SetTextePanneau(int panneau, const QString& texte) {
    m_panneaux[panneau]->setText(texte);
}

void TMainForm::FormCreate() {
    TApplicationOrdanel::InstallerGestionnaire(
        [this](QObject* emetteur, const std::exception& erreur) { AppException(emetteur, erreur); });
    if (TFinApplication::Demandee())
        return;
    if (!dmMain->Connecter()) {
        TFinApplication::Demander();
        return;
    }
    if (TFinApplication::Demandee())
        return;
    dmMain->InitFormatDate();
    setWindowTitle(TitreDeBase());
    SetTextePanneau(1, DateTravail.toString(FormatDateCourt));
    SetTextePanneau(4, QStringLiteral("Exercice : ") + QString::number(AnneeExercice));
}

void TMainForm::FormShow() {
    if (frmIntro) {
        frmIntro->hide();
        delete frmIntro;
        frmIntro = nullptr;
    }
}

void TMainForm::showEvent(QShowEvent* evenement) {
    QMainWindow::showEvent(evenement);
    if (!m_montree) {
        m_montree = true;
        FormShow();
    }
}

bool TMainForm::FormCloseQuery() {
    if (AfficherMessage(QStringLiteral("Quitter le Ordanel ?"), mtConfirmation, mbOK | mbCancel) != mrOk)
        return false;
    // A list window that refuses to close stays open; the application ends all the same.
    for (QMdiSubWindow* fenetre : m_mdiArea->subWindowList())
        fenetre->close();
    LibererCompteur(EtablissementCourant ? EtablissementCourant->Id : QString(),
                    QStringLiteral("TMainForm.FormCloseQuery"));
    return true;
}

void TMainForm::closeEvent(QCloseEvent* evenement) {
    if (FormCloseQuery())
        evenement->accept();
    else
        evenement->ignore();
}

void TMainForm::ActionQuitterExecute() {
    close();
}

void TMainForm::QuitterApplication(const QString& etablissementTenu) {
    LibererCompteur(etablissementTenu, QStringLiteral("TMainForm.QuitterApplication"));
    TFinApplication::Demander();
}

void TMainForm::LibererCompteur(const QString& etablissementId, const QString& localisation) {
    try {
        dmMain->StartTrans(true);
        dmMain->MajNbUtilisateurs(etablissementId, -1);
        dmMain->CommitTrans();
    } catch (std::exception& erreur) {
        try {
            dmMain->RollbackTrans();
        } catch (const std::exception&) {
            // The connection itself failed: the rollback happens with its end.
        }
        dmMain->GererErreur(erreur, -1, localisation, -1);
    }
}

void TMainForm::AppException(QObject*, const std::exception& erreur) {
    AfficherMessage(
        QStringLiteral("Une erreur imprévue est survenue. Consultez le journal de l'application et "
                       "relevez le message d'erreur correspondant pour le transmettre au Mirvel."),
        mtError, mbOK);
    const auto* exception = dynamic_cast<const Exception*>(&erreur);
    const QString texte = exception ? exception->Message() : QString::fromUtf8(erreur.what());
    if (ServerLogGlobal)
        ServerLogGlobal->AddMsgError(QStringLiteral("VZAL: Erreur imprévue : ") + texte,
                                     QStringLiteral("TMainForm.AppException"));
}
