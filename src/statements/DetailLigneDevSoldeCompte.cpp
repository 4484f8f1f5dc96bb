/*
 * Edits one operation of a balance development and hands it back to the list dialog's lines in
 * memory. initialiser fills the fields from the list's current line or with the defaults of a new
 * one, ControlerEcran refuses incomplete input, and Ajouter or modifier then changes the list and
 * refills its grid. The debit and credit boxes are linked by their change signals so that typing
 * leaves one side only. m_initialisation suspends that link while the fields are loaded.
 */
#include "DetailLigneDevSoldeCompte.h"

#include "CPanel.h"
#include "DetailDevSoldeCompte.h"
#include "UGlobals.h"

#include <QFormLayout>

using namespace UdmEtatDevSoldeCompte;

namespace {

constexpr int AideLigne = 1812;

} // namespace

TfrmDetailLigneDevSoldeCompte::TfrmDetailLigneDevSoldeCompte(TfrmDetailDevSoldeCompte* developpement,
                                                             QWidget* parent)
    : TfrmDetailLigneDeveloppement(AideLigne, parent), m_developpement(developpement) {
    edExercice = ChampSaisie("edExercice", teNumeric, 4, 50);
    edNumeroOperation = ChampSaisie("edNumeroOperation", teNumeric, 4, 50);
    edDetailOperation = ChampSaisie("edDetailOperation", teDefault, 80, 420);
    edDebit = ChampSaisie("edDebit", teCurrency, 14, 120);
    edCredit = ChampSaisie("edCredit", teCurrency, 14, 120);
    auto* champs = new QFormLayout;
    champs->addRow(QStringLiteral("Exercice"), edExercice);
    champs->addRow(QStringLiteral("N° d'opération"), edNumeroOperation);
    champs->addRow(QStringLiteral("Détail de l'opération"), edDetailOperation);
    champs->addRow(QStringLiteral("Débit"), edDebit);
    champs->addRow(QStringLiteral("Crédit"), edCredit);
    Disposition()->addLayout(champs);

    // textChanged also fires for changes made by code, so the zero written by MontantChange calls
    // it again from the other side. That second call stops at once, because the box it reports as
    // modified is then null.
    connect(edDebit, &QLineEdit::textChanged, this, [this] { MontantChange(edDebit, edCredit); });
    connect(edCredit, &QLineEdit::textChanged, this, [this] { MontantChange(edCredit, edDebit); });
    // An amount left empty is 0.
    for (TCEdit* montant : {edDebit, edCredit}) {
        connect(montant, &QLineEdit::editingFinished, this, [montant] {
            if (montant->text().trimmed().isEmpty())
                montant->SetValue(Montant());
        });
    }
}

void TfrmDetailLigneDevSoldeCompte::initialiser() {
    // Without the flag, loading a line that holds both amounts would set the debit and then let
    // the credit's change wipe it.
    m_initialisation = true;
    edNumeroCompte->setText(m_developpement->Compte().Numero);
    edLibelleCompte->setText(m_developpement->Compte().Libelle);
    edDebit->SetValue(Montant());
    edCredit->SetValue(Montant());
    const int position = m_developpement->PositionCourante();
    if (FormAcces() == fmModification && position >= 0) {
        const TOperationDev& ligne = m_developpement->Lignes().at(position);
        edExercice->setText(QString::number(ligne.AnneeExercice));
        // -1 stands for "no number" and is shown as an empty box; Numero() makes the reverse
        // conversion.
        edNumeroOperation->setText(ligne.Numero == -1 ? QString() : QString::number(ligne.Numero));
        edDetailOperation->setText(ligne.Libelle);
        edDebit->SetValue(ligne.Debit);
        edCredit->SetValue(ligne.Credit);
    } else {
        // Also reached in modification when the grid has no current line.
        edExercice->setText(QString::number(AnneeExercice));
        edNumeroOperation->clear();
        edDetailOperation->clear();
    }
    m_initialisation = false;
}

void TfrmDetailLigneDevSoldeCompte::MontantChange(TCEdit* modifie, TCEdit* autre) {
    // With 100 in the debit, typing 5 in the credit sets the debit to 0. Bringing a box to zero
    // leaves the other one alone.
    if (!m_initialisation && !modifie->GetValue().estNul() && !autre->GetValue().estNul())
        autre->SetValue(Montant());
}

int TfrmDetailLigneDevSoldeCompte::Numero() const {
    const QString numero = edNumeroOperation->text().trimmed();
    return numero.isEmpty() ? -1 : numero.toInt();
}

bool TfrmDetailLigneDevSoldeCompte::ControlerEcran() {
    const QString annee = edExercice->text().trimmed();
    // An empty year is let through here so that it gets message 493 below. If AnneeExercice is
    // 2024, "24" gets 492, an empty year or 2025 gets 493, and 2023 passes.
    if (annee.size() != 4 && !annee.isEmpty())
        return Refuser(492, edExercice);
    if (annee.isEmpty() || annee.toInt() > AnneeExercice)
        return Refuser(493, edExercice);
    if (edDetailOperation->text().trimmed().isEmpty())
        return Refuser(494, edDetailOperation);
    if (edDebit->GetValue().estNul() && edCredit->GetValue().estNul())
        return Refuser(890, edDebit);
    return true;
}

void TfrmDetailLigneDevSoldeCompte::Ajouter() {
    m_developpement->Lignes().append({-1, edExercice->text().trimmed().toInt(),
                                      edDetailOperation->text().trimmed(), edDebit->GetValue(),
                                      edCredit->GetValue(), Numero(), elNouvelle});
    // The refill comes before the selection, since the appended line has no grid row until then.
    m_developpement->initialiserGrille();
    m_developpement->SelectionnerDerniereLigne();
}

void TfrmDetailLigneDevSoldeCompte::modifier() {
    const int position = m_developpement->PositionCourante();
    if (position < 0)
        return;
    TOperationDev& ligne = m_developpement->Lignes()[position];
    const int annee = edExercice->text().trimmed().toInt();
    const QString libelle = edDetailOperation->text().trimmed();
    const Montant debit = edDebit->GetValue();
    const Montant credit = edCredit->GetValue();
    // Numero() gives -1 for an empty box, so a line without a number compares equal when left as
    // it was. Returning here keeps the line's state, and MarquerModifiee is reached only after a
    // real change.
    if (annee == ligne.AnneeExercice && Numero() == ligne.Numero && libelle == ligne.Libelle &&
        debit == ligne.Debit && credit == ligne.Credit)
        return;
    ligne.AnneeExercice = annee;
    ligne.Numero = Numero();
    ligne.Libelle = libelle;
    ligne.Debit = debit;
    ligne.Credit = credit;
    MarquerModifiee(ligne);
    m_developpement->initialiserGrille();
}
