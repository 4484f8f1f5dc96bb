#pragma once

#include "ControlesEssai.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Small years for the class 6 and 7 closing: an establishment of the agency with its Ordanel, its
// accounts and entries (EtablissementEssai), and budget services whose result a test chooses.
class EtablissementSolde67 : public EtablissementEssai {
public:
    explicit EtablissementSolde67(FixtureComptable& f);
    int Ordanel() const { return m_ordanel; }

    // The surplus account 120 ('EXCED') and the deficit account 129 ('DEFIC').
    void ComptesResultat();
    // An entry of ordinary origin moving the accounts by the amounts given: positive a debit, negative a
    // credit; the difference goes to account 4111 so that the entry balances.
    void Mouvements(std::initializer_list<std::pair<const char*, const char*>> comptes);
    // A reference service of type 'G' or 'S' with its code and order, and one service under it whose
    // budget result (receipts less charges) is `resultat`: a receipt on an issued order, or a liquidation on
    // an issued mandate.
    int Service(const QString& type, const QString& code, int ordre, const char* resultat);
    // Proposals committed as a previous preparation left them: one entry of the lines given.
    void Propositions(int numero, std::initializer_list<FixtureComptable::Ligne> lignes,
                      const QString& reference = QStringLiteral("Solde du compte"));

private:
    FixtureComptable& m_f;
    int m_ordanel;
};

// The suites of the closing: a session on the test server, the working date on 31 December 2016, the
// messages recorded; a transaction a test left open is rolled back.
class EssaiSolde67 : public TestAvecBase {
protected:
    void SetUp() override;
    void TearDown() override;

    FixtureComptable f;
    EnregistreurMessages messages;
};

// A list of texts written as literals.
QStringList Textes(std::initializer_list<const char*> textes);

// The proposals of an Ordanel, or the establishment's closing entries (origin 'VZ'), read on the session's
// connection (what its transaction wrote included), one text per line in entry and line order:
// "entry.line account debit credit", a NULL side written "-", amounts with two decimals.
QStringList PropositionsLues(int ordanel);
QStringList EcrituresClotureLues(const QString& etablissement);
// The dates of the proposed entries, or of the closing entries ("saisie validation" for these).
QStringList DatesPropositions(int ordanel);
QStringList DatesEcrituresCloture(const QString& etablissement);
