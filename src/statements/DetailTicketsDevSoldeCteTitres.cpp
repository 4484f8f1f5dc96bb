/*
 * Enters a line made of a nature, a count and a unit value, and derives its amount as count times
 * unit value. The lines belong to the parent window: initialiser copies the selected one into the
 * fields, and Ajouter or modifier writes back to the list returned by Lignes(), then rebuilds the
 * parent's grid. ControlerEcran holds the conditions a line must meet; Ajouter and modifier do not
 * test them again, so it has to pass first.
 */
#include "DetailTicketsDevSoldeCteTitres.h"

#include "DetailDevSoldeCteTitres.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>

using namespace UdmEtatDevSoldeCompteTitre;

namespace {

constexpr int AideTickets = 1912;

} // namespace

TfrmDetailTicketsDevSoldeCteTitres::TfrmDetailTicketsDevSoldeCteTitres(
    TfrmDetailDevSoldeCteTitres* developpement, QWidget* parent)
    : TfrmDetailLigneDeveloppement(AideTickets, parent), m_developpement(developpement) {
    edNature = ChampSaisie("edNature", teDefault, 30, 250);
    edNombre = ChampSaisie("edNombre", teNumeric, 5, 60);
    edValeurUnitaire = ChampSaisie("edValeurUnitaire", teCurrency, 14, 120);
    edMontant = ChampLecture("edMontant", 120, true);
    gbTickets = new QGroupBox(QStringLiteral("Tickets en stock"));
    gbTickets->setObjectName(QStringLiteral("gbTickets"));
    auto* champs = new QFormLayout(gbTickets);
    champs->addRow(QStringLiteral("Nature"), edNature);
    champs->addRow(QStringLiteral("Nombre"), edNombre);
    champs->addRow(QStringLiteral("Valeur unitaire"), edValeurUnitaire);
    champs->addRow(QStringLiteral("Montant"), edMontant);
    Disposition()->addWidget(gbTickets);

    // textChanged fires for typing and for setText alike, so the amount follows the count and the
    // unit value whichever way they change.
    connect(edNombre, &QLineEdit::textChanged, this,
            &TfrmDetailTicketsDevSoldeCteTitres::edValeurUnitaireChange);
    connect(edValeurUnitaire, &QLineEdit::textChanged, this,
            &TfrmDetailTicketsDevSoldeCteTitres::edValeurUnitaireChange);
    // Fields left empty are 0.
    connect(edNombre, &QLineEdit::editingFinished, this, [this] {
        if (edNombre->text().trimmed().isEmpty())
            edNombre->setText(QStringLiteral("0"));
    });
    connect(edValeurUnitaire, &QLineEdit::editingFinished, this, [this] {
        if (edValeurUnitaire->text().trimmed().isEmpty())
            edValeurUnitaire->SetValue(Montant());
    });
}

// toInt gives 0 for an empty, non-numeric or overflowing text, so such a count yields a nil amount
// and is then refused by ControlerEcran.
int TfrmDetailTicketsDevSoldeCteTitres::Nombre() const {
    return edNombre->text().trimmed().toInt();
}

void TfrmDetailTicketsDevSoldeCteTitres::edValeurUnitaireChange() {
    // A count of 12 at a unit value of 2.50 shows 30.00.
    edMontant->SetValue(edValeurUnitaire->GetValue() * Nombre());
}

void TfrmDetailTicketsDevSoldeCteTitres::initialiser() {
    edNumeroCompte->setText(m_developpement->edNumero->text());
    edLibelleCompte->setText(m_developpement->edLibelle->text());
    const int position = m_developpement->PositionCourante();
    // Both conditions are needed: in modification mode without a current row, position is negative
    // and the fields start empty instead of indexing the list.
    if (FormAcces() == fmModification && position >= 0) {
        const TOperationDevTitre& ticket = m_developpement->Lignes().at(position);
        edNature->setText(ticket.Nature);
        edNombre->setText(QString::number(ticket.Nombre));
        edValeurUnitaire->SetValue(ticket.ValeurUnitaire);
    } else {
        edNature->clear();
        edNombre->setText(QStringLiteral("0"));
        edValeurUnitaire->SetValue(Montant());
    }
    // Qt sends no textChanged when the text set equals the one already there, so the amount is
    // computed here whatever the signals did.
    edValeurUnitaireChange();
}

// The checks follow the order of the fields and stop at the first refusal. The count and the unit
// value must both be strictly positive.
bool TfrmDetailTicketsDevSoldeCteTitres::ControlerEcran() {
    if (edNature->text().trimmed().isEmpty())
        return Refuser(469, edNature);
    if (Nombre() <= 0)
        return Refuser(518, edNombre);
    if (edValeurUnitaire->GetValue() <= Montant())
        return Refuser(865, edValeurUnitaire);
    return true;
}

void TfrmDetailTicketsDevSoldeCteTitres::Ajouter() {
    const Montant valeur = edValeurUnitaire->GetValue();
    // The identifier -1 and elNouvelle mark a line not stored yet. The amount is computed again
    // from its two factors instead of being read from the display field.
    m_developpement->Lignes().append(
        {-1, edNature->text().trimmed(), Nombre(), valeur, valeur * Nombre(), elNouvelle});
    // The grid is rebuilt first, since the last row to select is the one just appended.
    m_developpement->initialiserGrille();
    m_developpement->SelectionnerDerniereLigne();
}

void TfrmDetailTicketsDevSoldeCteTitres::modifier() {
    const int position = m_developpement->PositionCourante();
    if (position < 0)
        return;
    TOperationDevTitre& ticket = m_developpement->Lignes()[position];
    const QString nature = edNature->text().trimmed();
    const Montant valeur = edValeurUnitaire->GetValue();
    // Confirming without a change leaves the line's state as it was, so it is not marked for an
    // update. The nature is compared trimmed, which means that added outer spaces do not count as
    // a change.
    if (nature == ticket.Nature && Nombre() == ticket.Nombre && valeur == ticket.ValeurUnitaire)
        return;
    ticket.Nature = nature;
    ticket.Nombre = Nombre();
    ticket.ValeurUnitaire = valeur;
    // Uses the count just assigned above, so this line must stay after it.
    ticket.Montant_ = valeur * ticket.Nombre;
    MarquerModifiee(ticket);
    m_developpement->initialiserGrille();
}
