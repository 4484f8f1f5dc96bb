/*
 * Builds the wizard's pages in code and answers the base class's hooks for them. ControlePage
 * decides whether a page may be left, InitialiserPage prepares the one being shown, and Executer
 * hands the chosen folder to the module and writes the outcome on the last page. The folder field
 * carries the path between these steps: ControlerDossier normalises its text and Executer reads it
 * back. The module is only referenced, so it must outlive the wizard.
 */
#include "AssistRemonteeAcademique.h"

#include "BitBtn.h"
#include "CButton.h"
#include "CEdit.h"
#include "ControleDossierTransfert.h"
#include "Fichiers.h"
#include "PagesAssistant.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmRemonteeAcademique.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

namespace {

// The values are tab indexes, so they must follow the order in which ConstruirePages appends the
// pages after the inherited first one.
enum Page {
    PageAccueil = 0,
    PageAgent = 1,
    PageBordereau = 2,
    PageDossier = 3,
    PageConfirmation = 4,
    PageFin = 5
};
// Indexed by Page: one help context per page, in the same order. InitialiserPage bounds its access
// with PageFin, so a page added to the enum needs its entry here too.
constexpr int AidePages[] = {245, 292, 293, 294, 296, 297};

constexpr int MessageDossierVide = 18;    // "Renseignez le dossier de transfert."
constexpr int MessageRemiseService = 505; // "Vous devez éditer le PV de remise de service."
constexpr int MessageCopie = 765; // "Erreur lors du transfert des fichiers de remontée académique ! "
constexpr int MessagePiecesAEditer = 864; // "Les pièces n°2,3 et 4 doivent être éditées !"

const QString Reussite = QStringLiteral(
    "La génération des fichiers nécessaires à la remontée académique est correctement effectuée. Vous "
    "devez effectuer  la remontée académique de ces fichiers suivant les indications fournies par votre "
    "académie.");
const QString Echec =
    QStringLiteral("La génération des fichiers nécessaires à la remontée académique n'a pas été effectuée.");

// The modal result is mrNone so that a click runs the button's handler without ending the dialog.
TCButton* Bouton(QWidget* page, const char* nom, const QString& texte, int gauche, int haut) {
    auto* bouton = new TCButton(page);
    bouton->setObjectName(QString::fromLatin1(nom));
    bouton->setTypeButton(tbNormal);
    bouton->setText(texte);
    bouton->setModalResult(mrNone);
    bouton->setGeometry(gauche, haut, 75, 25);
    return bouton;
}

} // namespace

TfrmAssistRemonteeAcademique::TfrmAssistRemonteeAcademique(TdmRemonteeAcademique& module, QWidget* parent)
    : TfrmModeleAssistant(parent), m_module(module) {
    // Must come first: the connections below use buttons that ConstruirePages creates.
    ConstruirePages();
    connect(btEditer, &TBitBtn::OnClick, this, &TfrmAssistRemonteeAcademique::btEditerClick);
    connect(btParcourir, &TBitBtn::OnClick, this, &TfrmAssistRemonteeAcademique::btParcourirClick);
    // Nothing is chosen at first, so InitialiserPage leaves Next disabled on the agent page;
    // either answer enables it.
    for (QRadioButton* choix : {RbAgentComptNon, RbAgentComptOui})
        connect(choix, &QRadioButton::clicked, this, [this] { btNext->setEnabled(true); });
    pcReception->setCurrentIndex(PageAccueil);
    InitialiserPage(PageAccueil);
}

void TfrmAssistRemonteeAcademique::ConstruirePages() {
    Label1 =
        LibellePage(TabSheet1, "Label1",
                    QStringLiteral("Cet Assistant va vous guider pour effectuer la génération des fichiers "
                                   "nécessaires à la remontée académique."),
                    64, 16, 290);

    // Each AjouterPage call appends a tab, so the order of these blocks gives the indexes of Page:
    // this one is 1, PageAgent, and TabSheet6 ends at 5, PageFin.
    TabSheet2 = AjouterPage(pcReception, "TabSheet2");
    LibellePage(TabSheet2, "Label2", QStringLiteral("Y a-t-il eu changement d'agent comptable ?"), 16, 16,
                330);
    // Sharing TabSheet2 as parent makes the two radio buttons exclusive. Neither is checked here,
    // which forces the user to answer.
    RbAgentComptNon = new QRadioButton(QStringLiteral("Non"), TabSheet2);
    RbAgentComptNon->setObjectName(QStringLiteral("RbAgentComptNon"));
    RbAgentComptNon->setGeometry(60, 60, 120, 20);
    RbAgentComptOui = new QRadioButton(QStringLiteral("Oui "), TabSheet2);
    RbAgentComptOui->setObjectName(QStringLiteral("RbAgentComptOui"));
    RbAgentComptOui->setGeometry(60, 86, 120, 20);

    TabSheet3 = AjouterPage(pcReception, "TabSheet3");
    LibellePage(TabSheet3, "Label3", QStringLiteral("Vous pouvez imprimer le bordereau d'accompagnement"), 16,
                16, 330);
    LibellePage(TabSheet3, "Label4", QStringLiteral("Cliquez sur Imprimer pour l'obtenir"), 16, 56, 330);
    btEditer = Bouton(TabSheet3, "btEditer", QStringLiteral("Imprimer"), 270, 90);

    TabSheet4 = AjouterPage(pcReception, "TabSheet4");
    QLabel* titre = LibellePage(
        TabSheet4, "Label5", QStringLiteral("Génération des fichiers nécessaires à la remontée académique"),
        16, 16, 330);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    LibellePage(
        TabSheet4, "Label6",
        QStringLiteral("Veuillez indiquer le dossier où  seront enregistrés les fichiers nécessaires à la "
                       "remontée académique."),
        16, 56, 330);
    LibellePage(TabSheet4, "Label7", QStringLiteral("Dossier"), 16, 118, 60);
    edDossierTransfertRemAca = new TCEdit(TabSheet4);
    edDossierTransfertRemAca->setObjectName(QStringLiteral("edDossierTransfertRemAca"));
    edDossierTransfertRemAca->setGeometry(70, 114, 276, 23);
    // The limit applies before the trailing '/' is added: 110 characters typed without one become
    // 111 in ControlerDossier, and ControlerLongueurDossier refuses them.
    edDossierTransfertRemAca->setMaxLength(LongueurDossierMaximale);
    btParcourir = Bouton(TabSheet4, "btParcourir", QStringLiteral("Parcourir"), 271, 146);
    // A button made in code starts as an OK button: Return in the folder field must not open the picker.
    btParcourir->setDefault(false);

    TabSheet5 = AjouterPage(pcReception, "TabSheet5");
    LibellePage(
        TabSheet5, "Label8",
        QStringLiteral("Cliquez sur Terminer pour effectuer la génération des fichiers nécessaires à la "
                       "remontée académique"),
        16, 16, 330);
    lbEtape = LibellePage(TabSheet5, "lbEtape", QString(), 16, 90, 330);
    // The label is created empty, so the height measured by LibellePage would not leave room for
    // the step texts that Executer puts in it.
    lbEtape->setFixedHeight(40);

    TabSheet6 = AjouterPage(pcReception, "TabSheet6");
    // LibellePage fixes the height from the text it receives. Creating the label with the longer
    // of the two results and clearing it afterwards reserves enough room for either one.
    lbRemontteResult = LibellePage(TabSheet6, "lbRemontteResult", Reussite, 16, 16, 330);
    lbRemontteResult->setText(QString());
}

void TfrmAssistRemonteeAcademique::InitialiserPage(int page) {
    // Next is withheld only on the agent page while no answer is checked. On a return to that page
    // with "Non" already checked, it is enabled at once.
    btNext->setEnabled(page != PageAgent || RbAgentComptNon->isChecked() || RbAgentComptOui->isChecked());
    if (page >= 0 && page <= PageFin)
        setHelpContext(this, AidePages[page]);
    if (page == PageDossier)
        edDossierTransfertRemAca->setFocus();
}

// Returns false to refuse leaving the page, after the user has been told why. Pages without a case
// are accepted, so printing the transmittal form on page 2 stays optional.
bool TfrmAssistRemonteeAcademique::ControlePage(int page) {
    switch (page) {
    case PageAccueil:
        return ControlerFichiersPresents() && ControlerParametresEtab();
    case PageAgent:
        if (RbAgentComptOui->isChecked()) {
            dmMain->GetMessage(MessageRemiseService);
            // Set before the modal result, because FormCloseQuery reads it to let the window close
            // without the base class's question.
            m_fermer = true;
            setModalResult(mrCancel);
            return false;
        }
        return true;
    case PageDossier:
        return ControlerDossier();
    default:
        return true;
    }
}

// Collects every missing file before speaking, so that one message names them all with the pieces
// to edit again. Without the export folder there is nothing to list, and the general message 864
// is shown instead.
bool TfrmAssistRemonteeAcademique::ControlerFichiersPresents() {
    const QString dossier = CheminDossierEtab(EtablissementCourant->Id);
    if (!QFileInfo(dossier).isDir()) {
        dmMain->GetMessage(MessagePiecesAEditer);
        return false;
    }
    QStringList manquants;
    QStringList pieces;
    for (const QString& fichier : TdmRemonteeAcademique::FichiersSources()) {
        // An empty result means that the file was not found.
        if (!Fichiers::TrouverFichier(dossier, fichier).isEmpty())
            continue;
        manquants << fichier;
        const QString piece = TdmRemonteeAcademique::PieceDuFichier(fichier);
        // Several files may belong to one piece, which must be named once. Two missing files of
        // the same piece give a plural for the files but a singular for the piece.
        if (!pieces.contains(piece))
            pieces << piece;
    }
    if (manquants.isEmpty())
        return true;
    QString texte = manquants.size() == 1 ? QStringLiteral("Il manque le fichier suivant : ")
                                          : QStringLiteral("Il manque les fichiers suivants : ");
    texte += u'\n';
    for (const QString& fichier : manquants)
        texte += u'\n' + fichier;
    texte += u'\n';
    texte += pieces.size() == 1 ? QStringLiteral("Veuillez rééditer la pièce ")
                                : QStringLiteral("Veuillez rééditer les pièces ");
    // The pieces were gathered in the order of the source files; sorting lists them by number, as
    // text.
    pieces.sort();
    for (const QString& piece : pieces)
        texte += QStringLiteral("n°") + piece + u' ';
    AfficherMessage(texte, mtCustom, mbOK);
    return false;
}

// Stops at the first missing setting: a user who lacks both is told of the date, then of the SIRET
// at the next attempt. A SIRET made only of spaces counts as missing.
bool TfrmAssistRemonteeAcademique::ControlerParametresEtab() {
    if (!m_module.DateNominationComptable().isValid()) {
        AfficherMessage(
            QStringLiteral("Veuillez renseigner la date de nomination de l'agent comptable dans les "
                           "paramètres de l'établissement avant d'effectuer la remontée "
                           "académique."),
            mtWarning, mbOK);
        return false;
    }
    // The SIRET is the establishment's identity for the academy: an upload without it is refused there.
    if (EtablissementCourant->Siret.trimmed().isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez renseigner le numéro SIRET dans les paramètres de "
                                       "l'établissement avant d'effectuer la remontée académique."),
                        mtWarning, mbOK);
        return false;
    }
    return true;
}

bool TfrmAssistRemonteeAcademique::ControlerDossier() {
    QString dossier = edDossierTransfertRemAca->text().trimmed();
    if (dossier.isEmpty()) {
        Refuser();
        dmMain->GetMessage(MessageDossierVide);
        return false;
    }
    dossier = AjouterBackslash(dossier);
    // Written back because Executer takes the destination from the field, not from this local
    // variable.
    edDossierTransfertRemAca->setText(dossier);
    // The length is tested first: ControlerDossierTransfert may create the folder, which must not
    // happen for a path that is too long.
    const bool accepte =
        ControlerLongueurDossier(dossier) &&
        ControlerDossierTransfert(
            dossier, QStringLiteral("TfrmAssistRemonteeAcademique.ControlePage1"),
            QStringLiteral("Le dossier de transfert n'est pas accessible en écriture : ") + dossier);
    if (!accepte)
        Refuser();
    return accepte;
}

// Only moves the focus back to the field; the explanation comes from the check that refused.
void TfrmAssistRemonteeAcademique::Refuser() {
    edDossierTransfertRemAca->setFocus();
}

bool TfrmAssistRemonteeAcademique::FormCloseQuery() {
    return m_fermer || TfrmModeleAssistant::FormCloseQuery();
}

void TfrmAssistRemonteeAcademique::btEditerClick() {
    // A printing failure is reported here and goes no further, so the user can try again or go on.
    try {
        m_module.ImprimerBordereau();
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistRemonteeAcademique.btEditerClick"), -1);
    }
}

void TfrmAssistRemonteeAcademique::btParcourirClick() {
    ParcourirDossier(*fdRepCG, *edDossierTransfertRemAca);
}

void TfrmAssistRemonteeAcademique::Executer() {
    // Given to the module, which calls it with the name of a step. The generation runs in the
    // window's own thread, so the label is repainted only if events are processed here; user input
    // is excluded so that a click cannot start something else in the middle of the run.
    const auto etape = [this](const QString& texte) {
        lbEtape->setText(texte + QStringLiteral("..."));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        m_module.GenererFichiers(edDossierTransfertRemAca->text(), etape);
        lbRemontteResult->setText(Reussite);
    } catch (const ECopyFileErr&) {
        dmMain->GetMessage(MessageCopie);
        lbRemontteResult->setText(Echec);
    } catch (std::exception& erreur) {
        // Why it failed (a file that cannot be read or written, a value the text files refuse) is told.
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistRemonteeAcademique.Executer"), -1);
        lbRemontteResult->setText(Echec);
    }
    // Reached after success and after either failure, so no step name stays displayed.
    lbEtape->clear();
}
