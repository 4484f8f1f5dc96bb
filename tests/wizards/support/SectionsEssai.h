#pragma once

#include "ControlesEssai.h"
#include "EnregistreurMessages.h"
#include "TestDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

// What a test writes for its establishment.
using DonneesEssai = std::function<void(EtablissementEssai&)>;

// What a control gives and prints on a small fixture: result, case, the state text (empty: not shown),
// and the rows of its table.
struct CasSection {
    const char* nom;
    DonneesEssai donnees;
    quint8 resultat;
    int cas;
    QString etat;
    QList<QStringList> rangees;
};

// A line of one entry of that origin on the account: a debit when the amount is positive, a credit of
// its opposite otherwise.
void Mouvement(EtablissementEssai& e, const QString& origine, int compte, const char* montant);

// Rows of printed texts, written as the page shows them.
QList<QStringList> Lignes(std::initializer_list<std::initializer_list<const char*>> lignes);
// The cells of a table's columns ("ppDB" + field).
QStringList Cellules(const QStringList& champs);

// The controls run on new establishments of the agency; the session globals a test changes (network
// code, territory) are given back.
class EssaiSections : public TestAvecBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs every control on a new establishment of that structure type holding the test's data.
    std::unique_ptr<TdmAssistControles> Executer(const DonneesEssai& donnees, int typeStructure = 1);
    // The result, the case, the state text and the table's rows of control `numero`.
    void Verifier(int numero, const CasSection& c, const QString& nomEtat, const QStringList& champs,
                  int typeStructure = 1);

    FixtureComptable f;
    EnregistreurMessages messages;

private:
    QChar m_metropole;
};
