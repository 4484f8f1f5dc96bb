/*
 * Takes the number of the first page from the user, then has the module print the account it
 * currently points to. The constructor builds two read-only fields and a page box and ends by
 * filling them from the module. Validation goes the other way: it stores the chosen number in the
 * module, then starts the printing. The dialog keeps a plain pointer, so the module must outlive
 * it.
 */
#include "EditionEtatDevSoldeCompte.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "UdmEtatDevSoldeCompte.h"
#include "UdmMain.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QSpinBox>

#include <exception>

namespace {

constexpr int AideEdition = 1821;
constexpr int LogReport = 416; // "Erreur lors de la génération du report."

} // namespace

TfrmEditionEtatDevSoldeCompte::TfrmEditionEtatDevSoldeCompte(TdmEtatDevSoldeCompte* module, QWidget* parent)
    : TfrmCModeleDetail(parent), m_dm(module) {
    setHelpContext(this, AideEdition);
    edNumero = new TCEdit;
    edNumero->setObjectName(QStringLiteral("edNumero"));
    edNumero->setCss(TCEdit::tpReadOnly);
    edNumero->setFixedWidth(110);
    edLibelle = new TCEdit;
    edLibelle->setObjectName(QStringLiteral("edLibelle"));
    edLibelle->setCss(TCEdit::tpReadOnly);
    sedNumeroPage = new QSpinBox;
    sedNumeroPage->setObjectName(QStringLiteral("sedNumeroPage"));
    sedNumeroPage->setRange(0, 65535);
    sedNumeroPage->setFixedWidth(80);
    sedNumeroPage->installEventFilter(this);
    auto* champs = new QFormLayout(PanelDetail);
    champs->addRow(QStringLiteral("Compte"), edNumero);
    champs->addRow(QStringLiteral("Libellé"), edLibelle);
    champs->addRow(QStringLiteral("N° de page"), sedNumeroPage);
    initialiser();
}

// An empty account list leaves the fields blank, and CompteCourant() is not called.
void TfrmEditionEtatDevSoldeCompte::initialiser() {
    if (m_dm->Comptes.isEmpty())
        return;
    edNumero->setText(m_dm->CompteCourant().Numero);
    edLibelle->setText(m_dm->CompteCourant().Libelle);
    sedNumeroPage->setValue(0);
}

bool TfrmEditionEtatDevSoldeCompte::eventFilter(QObject* objet, QEvent* event) {
    // A page number has no sign.
    if (event->type() == QEvent::KeyPress) {
        const QString texte = static_cast<QKeyEvent*>(event)->text();
        if (texte == QLatin1String("-") || texte == QLatin1String("+"))
            return true;
    }
    return TfrmCModeleDetail::eventFilter(objet, event);
}

bool TfrmEditionEtatDevSoldeCompte::Valider() {
    try {
        // PageDebut is the only carrier of the page number, since ImprimerPiece18 takes none as an
        // argument; it must be set before that call.
        m_dm->PageDebut = sedNumeroPage->value();
        m_dm->ImprimerPiece18(false, false, m_dm->IndexCourant, m_dm->Comptes);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmEditionEtatDevSoldeCompte.valider"), LogReport);
    }
    return true;
}
