/*
 * Builds the four pages shared by the development wizards and carries the transfer folder from the
 * edit field to the concrete module. The subclass supplies that module and the print routine
 * through Module() and Imprimer(), both pure virtual here, so the constructor must not reach
 * either of them. Leaving the folder page validates the field; Executer then prints inside one
 * transaction and lbFin reports the outcome.
 */
#include "AssistChargesProduitsExe.h"

#include "BitBtn.h"
#include "CButton.h"
#include "CEdit.h"
#include "ControleDossierTransfert.h"
#include "UUtils.h"
#include "UdmAssistChargesProduitsExe.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QFont>
#include <QLabel>

#include <exception>

namespace {

constexpr int LongueurSaisie = 100;

QLabel* Texte(QWidget* page, const QString& nom, const QString& texte, int haut, int hauteur = 34) {
    auto* label = new QLabel(texte, page);
    label->setObjectName(nom);
    label->setWordWrap(true);
    label->setGeometry(60, haut, 290, hauteur);
    return label;
}

QWidget* Page(QTabWidget* pages, const QString& nom) {
    auto* page = new QWidget;
    page->setObjectName(nom);
    pages->addTab(page, QString());
    return page;
}

} // namespace

TfrmAssistChargesProduitsExe::TfrmAssistChargesProduitsExe(int contexteAide, const QString& document,
                                                           QWidget* parent)
    : TfrmModeleAssistant(parent), m_contexteAide(contexteAide) {
    Texte(TabSheet1, QStringLiteral("Label1"),
          QStringLiteral("Cet assistant va vous guider pour obtenir l'édition."), 20);
    Label6 = Texte(TabSheet1, QStringLiteral("Label6"), {}, 70);
    QFont gras = Label6->font();
    gras.setBold(true);
    Label6->setFont(gras);

    TabSheet2 = Page(pcReception, QStringLiteral("TabSheet2"));
    Texte(TabSheet2, QStringLiteral("Label2"),
          QStringLiteral(
              "Les résultats de l'édition peuvent être conservés, pour une utilisation ultérieure avec un "
              "tableur."),
          16, 52);
    Texte(TabSheet2, QStringLiteral("Label3"),
          QStringLiteral("Renseignez le dossier de transfert, si vous souhaitez les conserver."), 72);
    Texte(TabSheet2, QStringLiteral("Label4"), QStringLiteral("Dossier de transfert"), 114, 17);
    edDossierTransfert = new TCEdit(TabSheet2);
    edDossierTransfert->setObjectName(QStringLiteral("edDossierTransfert"));
    edDossierTransfert->setGeometry(60, 134, 290, 23);
    edDossierTransfert->clear();
    edDossierTransfert->setMaxLength(LongueurSaisie);
    btParcourir = new TCButton(TabSheet2);
    btParcourir->setObjectName(QStringLiteral("btParcourir"));
    btParcourir->setTypeButton(tbNormal);
    btParcourir->setText(QStringLiteral("Parcourir"));
    btParcourir->setModalResult(mrNone);
    // A button made in code starts as an OK button: Return in the folder field must not open the picker.
    btParcourir->setDefault(false);
    btParcourir->setGeometry(275, 166, 75, 25);
    connect(btParcourir, &TBitBtn::OnClick, this, &TfrmAssistChargesProduitsExe::btParcourirClick);

    TabSheet3 = Page(pcReception, QStringLiteral("TabSheet3"));
    Texte(TabSheet3, QStringLiteral("Label5"), QStringLiteral("Cliquez sur Terminer pour obtenir l'édition."),
          20);
    lbNomDocument = Texte(TabSheet3, QStringLiteral("lbNomDocument"), {}, 70);
    lbNomDocument->setFont(gras);

    TabSheet4 = Page(pcReception, QStringLiteral("TabSheet4"));
    lbFin = Texte(TabSheet4, QStringLiteral("lbFin"), QStringLiteral("L'édition est terminée."), 20);

    Label6->setText(document);
    lbNomDocument->setText(document);
    // During construction this virtual call resolves to this class's version, not to an override
    // in a subclass. It needs m_contexteAide, which the initialiser list has already set.
    InitialiserPage(0);
    pcReception->setCurrentIndex(0);
}

void TfrmAssistChargesProduitsExe::InitialiserPage(int page) {
    // Page indexes and help contexts run in step: a first context of 71 gives 71 for the welcome
    // page and 73 for the confirmation page, index 2.
    setHelpContext(this, m_contexteAide + page);
}

bool TfrmAssistChargesProduitsExe::ControlePage(int page) {
    // The short circuit limits the folder check to index 1, the folder page; other pages are
    // accepted as they stand.
    const bool accepte = page != 1 || ControlerDossierTransfert();
    // Read after the check, because an accepted folder may have been rewritten in the field by
    // then. The module receives the text even when the page is refused.
    Module().CheminTransfert = edDossierTransfert->text().trimmed();
    return accepte;
}

bool TfrmAssistChargesProduitsExe::ControlerDossierTransfert() {
    QString dossier = edDossierTransfert->text().trimmed();
    // The folder is optional: blanks alone are trimmed to an empty text and accepted without
    // touching the disk.
    if (dossier.isEmpty())
        return true;
    if (!ControlerLongueurDossier(dossier))
        return false;
    // The leading :: is required, since the member of the same name hides the free function. The
    // local `dossier` is handed over and then shown again in the field, so the user sees the text
    // that was accepted.
    const bool accepte = ::ControlerDossierTransfert(
        dossier, QStringLiteral("TfrmAssistChargesProduitsExe.ControlePage1"),
        QStringLiteral("Le dossier de transfert n'est pas accessible en écriture : ") +
            AjouterBackslash(dossier));
    if (accepte)
        edDossierTransfert->setText(dossier);
    else
        Refuser();
    return accepte;
}

void TfrmAssistChargesProduitsExe::Refuser() {
    edDossierTransfert->setFocus();
}

void TfrmAssistChargesProduitsExe::btParcourirClick() {
    ParcourirDossier(*fdRepCG, *edDossierTransfert);
}

void TfrmAssistChargesProduitsExe::Executer() {
    try {
        // The transaction has to be open before Imprimer, so that whatever the print routine
        // writes is committed or rolled back as a whole.
        dmMain->StartTrans(true);
        Imprimer();
        dmMain->CommitTrans();
        // A run without exception is committed even when nothing was printed; Imprime only selects
        // the text.
        lbFin->setText(Module().Imprime ? QStringLiteral("L'édition est terminée.")
                                        : QStringLiteral("L'édition n'a pas été effectuée."));
    } catch (const std::exception&) {
        // A rollback that fails in turn is logged and swallowed, so the result page still gets its
        // failure text.
        try {
            dmMain->RollbackTrans();
        } catch (const std::exception& erreur) {
            CalculsSql::JournaliserErreur(CalculsSql::TexteErreur(erreur),
                                          QStringLiteral("TfrmAssistChargesProduitsExe.Executer"));
        }
        lbFin->setText(QStringLiteral("L'édition n'a pas été effectuée."));
    }
}
