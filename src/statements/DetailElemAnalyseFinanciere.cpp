/*
 * Shows and stores a grid of amounts, one row per code and one column per earlier year, and prints
 * the piece from it. OuvrirDetailElemAnalyseFinanciere sets the user's level, applies the access
 * mode, loads the stored values and shows the dialog only if the loading succeeded.
 * ChargerElements copies the module's values into the edits, and ValeursSaisies reads them back
 * for both saving and printing. The level held in m_niveau decides what a reader may use.
 */
#include "DetailElemAnalyseFinanciere.h"

#include "CEdit.h"
#include "GestionMessages.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QGridLayout>
#include <QLabel>

#include <memory>

using namespace UdmElemAnalyseFinanciere;

namespace {

constexpr int AideElemAnalyseFinanciere = 401;
constexpr int LogChargement = 486; // "Une erreur est survenue lors de la validation des données."

// The rows of the dialog, in the order of the codes: the label and the edits' name prefix.
const struct {
    const char* libelle;
    // Completed with the column number from 1 to 4 to name the edit: "FDRN" and the second column
    // give FDRN2.
    const char* prefixe;
} Lignes[NbCodes] = {{"Fonds de roulement", "FDRN"},
                     {"Besoin en fonds de roulement", "BFRN"},
                     {"Solde des comptes 60 à 65", "SCR6065N"},
                     {"Taux moyen de charges à payer (%)", "TMCPN"},
                     {"Taux de non recouvrement (%)", "TNRN"}};

} // namespace

TfrmDetailElemAnalyseFinanciere::TfrmDetailElemAnalyseFinanciere(QWidget* parent)
    : TfrmCModeleDetailEditer(parent), m_dm(new TdmElemAnalyseFinanciere(this)) {
    setHelpContext(this, AideElemAnalyseFinanciere);
    setFixedSize(720, 300);
    auto* disposition = new QGridLayout(PanelDetail);
    disposition->setColumnMinimumWidth(0, 200);
    // Row 0 holds the years and column 0 the labels, so the amount of code c and year k sits at
    // row c + 1, column k + 1.
    for (int k = 0; k < 4; ++k) {
        auto* annee = new QLabel(PanelDetail);
        annee->setObjectName(QStringLiteral("AnneeN%1").arg(k + 1));
        annee->setAlignment(Qt::AlignCenter);
        disposition->addWidget(annee, 0, k + 1);
        Annees[static_cast<std::size_t>(k)] = annee;
    }
    for (int code = 0; code < NbCodes; ++code) {
        auto* libelle = new QLabel(QString::fromUtf8(Lignes[code].libelle), PanelDetail);
        disposition->addWidget(libelle, code + 1, 0);
        for (int k = 0; k < 4; ++k) {
            auto* edit = new TCEdit(PanelDetail);
            edit->setObjectName(QString::fromLatin1(Lignes[code].prefixe) + QString::number(k + 1));
            edit->setTypeEdit(teCurrency);
            // Amounts such as a working capital can be below zero.
            edit->setSigned(true);
            edit->setDecimalCount(NbDecimales);
            edit->setAlignment(Qt::AlignRight);
            edit->setMaxLength(14);
            edit->SetValue(Montant());
            disposition->addWidget(edit, code + 1, k + 1);
            Montants[static_cast<std::size_t>(code)][static_cast<std::size_t>(k)] = edit;
        }
        if (code == 0)
            libelle->setBuddy(Montants[0][0]);
    }
    connect(btEditer, &TBitBtn::OnClick, this, &TfrmDetailElemAnalyseFinanciere::Editer);
}

// Runs after the inherited rules, so that for a read-only level its settings win. The print button
// is left alone here: ChargerElements decides it, since it depends on what was found.
void TfrmDetailElemAnalyseFinanciere::AppliquerFormAcces() {
    TfrmCModeleDetailEditer::AppliquerFormAcces();
    const bool lecture = m_niveau == fmReadOnly;
    PanelDetail->setEnabled(!lecture);
    BtAppliquer->setEnabled(!lecture);
    btOk->setEnabled(!lecture);
}

bool TfrmDetailElemAnalyseFinanciere::ChargerElements() {
    try {
        // The most recent year comes first: for the financial year 2024 the titles are 2023, 2022,
        // 2021 and 2020.
        for (std::size_t k = 0; k < 4; ++k)
            Annees[k]->setText(QStringLiteral("Année %1").arg(AnneeExercice - static_cast<int>(k) - 1));
        bool trouve = false;
        const TAnneesAnterieures valeurs = m_dm->OuvrirElements(trouve);
        // The two tables are indexed the opposite way round: Montants by code then year, the
        // module's values by year then code. The edit BFRN3 is Montants[1][2] and takes
        // valeurs[2].Valeur(1).
        for (std::size_t code = 0; code < NbCodes; ++code)
            for (std::size_t k = 0; k < 4; ++k)
                Montants[code][k]->SetValue(valeurs[k].Valeur(static_cast<int>(code)));
        // What is printed is what is stored: nothing to print until something is, except for a reader.
        btEditer->setEnabled(trouve || m_niveau == fmReadOnly);
        return true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailElemAnalyseFinanciere.init"),
                            LogChargement);
        // The failure may have come before or after a transaction was opened, so the rollback is
        // made only when one is open.
        if (dmMain->EnTransaction())
            dmMain->RollbackTrans();
        return false;
    }
}

// The reverse of the copy in ChargerElements, with the same swap of indexes; a change to one must
// be made in the other.
TAnneesAnterieures TfrmDetailElemAnalyseFinanciere::ValeursSaisies() const {
    TAnneesAnterieures valeurs{};
    for (std::size_t code = 0; code < NbCodes; ++code)
        for (std::size_t k = 0; k < 4; ++k)
            valeurs[k].Valeur(static_cast<int>(code)) = Montants[code][k]->GetValue();
    return valeurs;
}

bool TfrmDetailElemAnalyseFinanciere::Valider() {
    // A failure is rolled back by the module and reported by the template; the dialog stays open with
    // the values typed.
    m_dm->EnregistrerElements(ValeursSaisies());
    return true;
}

void TfrmDetailElemAnalyseFinanciere::Editer() {
    // A local copy whose address is passed on: the pointer holds for the duration of the call
    // only.
    const TAnneesAnterieures valeurs = ValeursSaisies();
    m_dm->Initialiser(true, &valeurs);
}

void OuvrirDetailElemAnalyseFinanciere(const QString& caption, TFormMode niveau) {
    const auto dialogue = std::make_unique<TfrmDetailElemAnalyseFinanciere>();
    // The level must be set first: AppliquerFormAcces and ChargerElements both read it, and it is
    // fmReadOnly until then.
    dialogue->SetNiveauAcces(niveau);
    dialogue->setFormAcces(niveau == fmModifyOnly || niveau == fmReadWrite ? fmStandard : fmVisualisation);
    dialogue->AppliquerFormAcces();
    dialogue->setWindowTitle(caption);
    // Values that could not be read are not shown: saved as they stand they would overwrite the stored ones.
    if (!dialogue->ChargerElements())
        return;
    dialogue->exec();
}
