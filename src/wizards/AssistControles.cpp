/*
 * Runs the prior controls as a three-page visit held in one database transaction. Entering page 0
 * opens the transaction and runs the pre-check; leaving it runs the controls, whose global result
 * becomes m_verdict on page 1. There the list has to be printed before Terminer is enabled, and
 * Executer stamps the verdict and commits. m_premierPassage keeps a return to page 0 from
 * repeating the work, while m_enCours blocks closing during the run. Failures are reported and the
 * transaction is rolled back.
 */
#include "AssistControles.h"

#include "CButton.h"
#include "CPanel.h"
#include "CurseurSablier.h"
#include "Exceptions.h"
#include "PagesAssistant.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmAssistControles.h"
#include "UdmMain.h"

#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

namespace {

// Help contexts of the three pages.
constexpr int AidePage0 = 41;
constexpr int AidePage1 = 43;
constexpr int AidePage2 = 44;

// The contexts are not consecutive (41, 43, 44), so adding the page index to the first one would
// give 42 for page 1. An index other than 0 or 1 falls to the last context.
int AideDeLaPage(int page) {
    return page == 0 ? AidePage0 : page == 1 ? AidePage1 : AidePage2;
}

} // namespace

TfrmAssistControles::TfrmAssistControles(QWidget* parent) : TfrmModeleAssistant(parent) {
    ConstruirePages();
    m_module = new TdmAssistControles(this);
    // The maximum is set first because QProgressBar ignores a value outside its range: with the
    // default maximum of 100, position 150 of 200 would be dropped. The callback captures the
    // wizard, so it must not be called after the wizard is gone.
    m_module->AffecterBarreProgression([this](int position, int maximum) {
        pbBarreProgression->setMaximum(maximum);
        pbBarreProgression->setValue(position);
    });
    connect(btEditer, &TBitBtn::OnClick, this, &TfrmAssistControles::btEditerClick);
    pcReception->setCurrentIndex(0);
    setHelpContext(this, AidePage0);
    // Called directly, as QTabWidget emits no change signal when the index set is already the
    // current one. It must come after the module is created, because page 0 runs the pre-check
    // through it.
    InitialiserPage(0);
}

TfrmAssistControles::~TfrmAssistControles() = default;

void TfrmAssistControles::ConstruirePages() {
    Label1 =
        LibellePage(TabSheet1, "Label1",
                    QStringLiteral("Cet assistant va vous guider pour effectuer les contrôles préalables au "
                                   "Ordanel."),
                    64, 16, 290);
    TraitPage(TabSheet1, "Bevel3", 60);
    CPanelMessage = new TCPanel(TabSheet1);
    CPanelMessage->setObjectName(QStringLiteral("CPanelMessage"));
    CPanelMessage->setGeometry(16, 66, 330, 84);
    CPanelMessage->setCss(TCPanel::tpNormalDisabled);
    Memo1 = new QLabel(QStringLiteral("ATTENTION\n"
                                      "Des écritures de résultat (compte 12) ont été ajoutées depuis le \n"
                                      "précédent contrôle.\n"
                                      "Il n'est PLUS POSSIBLE  de lancer les contrôles préalables qui \n"
                                      "conduiraient à des anomalies bloquantes pour certains d'entre eux.."),
                       CPanelMessage);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Its five lines fit the panel in a smaller font; a line too long for it still wraps.
    QFont petite = Memo1->font();
    petite.setPointSizeF(petite.pointSizeF() * 0.85);
    Memo1->setFont(petite);
    Memo1->setWordWrap(true);
    Memo1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Memo1->setGeometry(4, 2, 322, 80);
    CPanelMessage->hide();
    pbBarreProgression = new QProgressBar(TabSheet1);
    pbBarreProgression->setObjectName(QStringLiteral("pbBarreProgression"));
    pbBarreProgression->setGeometry(16, 154, 321, 16);
    pbBarreProgression->setTextVisible(false);
    pbBarreProgression->setValue(0);

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    pcReception->addTab(TabSheet3, QString());
    Label3 = LibellePage(TabSheet3, "Label3", QStringLiteral("Le résultat des contrôles préalables est : "),
                         16, 16, 330);
    CPanelResulat = new TCPanel(TabSheet3);
    CPanelResulat->setObjectName(QStringLiteral("CPanelResulat"));
    CPanelResulat->setGeometry(16, 44, 330, 84);
    CPanelResulat->setCss(TCPanel::tpNormalDisabled);
    // The three buttons share CPanelResulat as parent, which is what makes Qt treat them as
    // mutually exclusive.
    const auto radio = [this](const char* nom, const QString& texte, int haut) {
        auto* bouton = new QRadioButton(texte, CPanelResulat);
        bouton->setObjectName(QString::fromLatin1(nom));
        bouton->setGeometry(16, haut, 300, 20);
        return bouton;
    };
    rbPasErreur = radio("rbPasErreur", QStringLiteral("Pas d'erreur"), 6);
    rbErreursNonBloquantes = radio("rbErreursNonBloquantes", QStringLiteral("Erreurs non bloquantes"), 32);
    rbErreursBloquantes = radio("rbErreursBloquantes", QStringLiteral("Erreurs bloquantes"), 58);
    rbPasErreur->setChecked(true);
    Label4 =
        LibellePage(TabSheet3, "Label4",
                    QStringLiteral("Vous devez imprimer la liste du résultat des contrôles"), 16, 140, 330);
    btEditer = new TCButton(TabSheet3);
    btEditer->setObjectName(QStringLiteral("btEditer"));
    btEditer->setTypeButton(tbNormal);
    btEditer->setText(QStringLiteral("Imprimer"));
    btEditer->setModalResult(mrNone);
    btEditer->setGeometry(270, 170, 75, 25);

    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    pcReception->addTab(TabSheet4, QString());
    Label5 = LibellePage(TabSheet4, "Label5", QStringLiteral("Les contrôles préalables sont terminés."), 16,
                         16, 330);
    TraitPage(TabSheet4, "Bevel2", 60);
}

void TfrmAssistControles::InitialiserPage(int page) {
    setHelpContext(this, AideDeLaPage(page));
    if (page == 0) {
        bool ok = true;
        // On a return to page 0 after a successful run this block is skipped and `ok` stays true,
        // so Suivant is enabled and the open transaction is left alone.
        if (m_premierPassage) {
            // Whatever transaction was open is dropped: the visit sees one state of the database.
            try {
                dmMain->StartTrans(true);
                dmMain->RollbackTrans();
                dmMain->StartTrans(true);
                TCurseurSablier sablier;
                ok = m_module->ControlerAvantControles();
            } catch (std::exception& erreur) {
                dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistControles.InitialiserPage"), -1);
                AnnulerTransactionAssistant(QStringLiteral("TfrmAssistControles.InitialiserPage"));
                ok = false;
            }
            // The warning is meant for a refusal by the pre-check, which leaves the transaction
            // open. After an exception the transaction has been rolled back, so the panel stays
            // hidden although `ok` is false too.
            CPanelMessage->setVisible(!ok && dmMain->EnTransaction());
        }
        btNext->setEnabled(ok);
    } else if (page == 1) {
        m_verdict = m_module->ResultatGlobal();
        // Checking one button unchecks its neighbours, and Qt ignores setChecked(false) on the
        // checked button of an exclusive group. With ResultatBloquant, this line moves the mark
        // away from rbPasErreur and the next two change nothing.
        rbErreursBloquantes->setChecked(m_verdict == ResultatBloquant);
        rbErreursNonBloquantes->setChecked(m_verdict == ResultatNonBloquant);
        rbPasErreur->setChecked(m_verdict == ResultatSansAnomalie);
        // The list must be printed before the stamp.
        btEnd->setEnabled(false);
    }
}

bool TfrmAssistControles::ControlePage(int page) {
    // Only the first departure from page 0 can be refused; later ones and the other pages pass
    // without a check.
    if (page != 0 || !m_premierPassage)
        return true;
    return ExecuterControles();
}

bool TfrmAssistControles::ExecuterControles() {
    // Disabling the buttons does not stop the window itself from being closed, so FormCloseQuery
    // tests this flag as well. It must be cleared on both outcomes, which is why exceptions are
    // caught below instead of passing through.
    m_enCours = true;
    btNext->setEnabled(false);
    btAnnuler->setEnabled(false);
    BoutonAide->setEnabled(false);
    pnToolsBar->setEnabled(false);
    bool reussi = true;
    {
        TCurseurSablier sablier;
        try {
            m_module->ExecuterControles();
        } catch (std::exception& erreur) {
            // The hourglass object lives until the end of the enclosing block, so the cursor is
            // restored by hand before the error is reported.
            sablier.Retablir();
            // The run stops here: reported, rolled back; the wizard can only be closed.
            dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistControles.ControlePage"), -1);
            AnnulerTransactionAssistant(QStringLiteral("TfrmAssistControles.ControlePage"));
            reussi = false;
        }
    }
    m_enCours = false;
    pnToolsBar->setEnabled(true);
    btAnnuler->setEnabled(true);
    BoutonAide->setEnabled(true);
    // After a failure Suivant stays disabled, since the transaction that the controls worked in
    // has been rolled back.
    btNext->setEnabled(reussi);
    // Cleared on success alone: from here on, leaving page 0 no longer runs the controls.
    if (reussi)
        m_premierPassage = false;
    return reussi;
}

void TfrmAssistControles::btEditerClick() {
    try {
        m_module->Editer();
        // Both conditions count: closing the preview without printing leaves Terminer disabled,
        // and so does a transaction that has ended, because there would be nothing left to commit
        // the stamp in.
        btEnd->setEnabled(m_module->Imprime && dmMain->EnTransaction());
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistControles.btEditerClick"), -1);
        btEnd->setEnabled(false);
    }
}

void TfrmAssistControles::Executer() {
    // The stamp updates the session's Ordanel; a commit that fails afterwards must not leave it so.
    const TOrdanel avant = EtablissementCourant->Ordanel;
    try {
        // A false result is not treated as an error: the work is rolled back and the method
        // returns normally. Only an exception takes the path that restores the Ordanel and aborts.
        if (m_module->EnregistrerControle(m_verdict))
            dmMain->CommitTrans();
        else
            dmMain->RollbackTrans();
    } catch (std::exception& erreur) {
        // Nothing was stamped: the wizard stays on the verdict, with nothing left to print or stamp.
        EtablissementCourant->Ordanel = avant;
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistControles.Executer"), -1);
        AnnulerTransactionAssistant(QStringLiteral("TfrmAssistControles.Executer"));
        btEnd->setEnabled(false);
        btEditer->setEnabled(false);
        // Leaving by exception keeps the caller from carrying on as though the stamp had been
        // committed.
        throw EAbort();
    }
}

bool TfrmAssistControles::FormCloseQuery() {
    if (m_enCours)
        return false;
    return TfrmModeleAssistant::FormCloseQuery();
}

void OuvrirAssistControles(const QString& caption) {
    OuvrirAssistant<TfrmAssistControles>(caption);
    // After a successful Terminer the commit has already ended the transaction; this call matters
    // when the user cancels or closes the wizard midway.
    AnnulerTransactionAssistant(QStringLiteral("OuvrirAssistControles"));
}
