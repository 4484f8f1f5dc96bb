/*
 * Tests the year-end statement that reconciles an establishment's Treasury account with its
 * deposit account, both as a printed document and through the dialog where its operations are
 * entered. Each case writes balances and operations straight into the database, then opens the
 * dialog or prepares the document, which read them back. Printed results are checked by generating
 * the document and looking up elements by name and text, and dialog results by driving its buttons
 * and querying the table. The cases share the globals AvecSEPA, DateTravail, UtilisateurCourant
 * and dmMain, so a case sets the ones it relies on before printing. A message recorder has to
 * exist before the dialog or click whose messages it checks.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "BitBtn.h"
#include "CEdit.h"
#include "DetailOpDevCCPTresorFarpi.h"
#include "DraltStringGrid.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "EtatDevCCPTresorFarpi.h"
#include "FixtureComptable.h"
#include "LignesEnMemoire.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmDevCCPTresorEtFarpi.h"
#include "support/DocumentLu.h"
#include "support/ImpressionAgence.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QLabel>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the global
// namespace with QString; inside the unnamed namespace below it would not be found, and failures
// would not show the text in this quoted form.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

// An establishment of the test's own with its deposit account at the Treasury, its Treasury account(s) of
// function DEPTR and a suspense account; each case writes the balances and the stored operations it states.
class CompteTresor : public TestAvecBase {
protected:
    // The base set-up runs first because everything after it writes to the database. The order
    // then follows the keys: establishment, deposit account, the link between them, and last the
    // ledger accounts, which need both the establishment and their reference account.
    void SetUp() override {
        TestAvecBase::SetUp();
        // Kept so that TearDown can put the global back, since a case may change it and later
        // tests in the same process would inherit the change.
        sepa = AvecSEPA;
        etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        f.CreerOrdanel(etab);
        depot = FixtureComptable::NouvelId();
        f.Inserer(u"COMPTES_DEPOTS"_s, {{u"COMPTE_DEPOT_ID"_s, depot},
                                        {u"RIB"_s, u"10071 69000 00009999901 12"_s},
                                        {u"BIC"_s, u"TRPUFRP1"_s},
                                        {u"IBAN"_s, u"FR7610071690000000999990112"_s},
                                        {u"TENEUR_ID"_s, 1}});
        f.Executer(u"UPDATE ETABLISSEMENTS SET COMPTE_DEPOT_ID = :D, COMPTABLE = 'Mme Anne Roux' WHERE"
                   u" ETABLISSEMENT_ID = :E"_s,
                   {{u"D"_s, depot}, {u"E"_s, etab}});
        // The DEPTR function on the reference account is what makes an account count in the
        // Treasury balance; the suspense account below is created without it, so the counterpart
        // lines written by Mouvement stay out of the statement.
        reference = f.CompteReference(u"515"_s, {u"DEPTR"_s});
        tresor = f.Compte(etab, u"515"_s, reference);
        attente = f.Compte(etab, u"471"_s, f.CompteReference(u"471"_s));
    }
    // Globals outlive the fixture, so the SEPA flag is restored and the current user cleared here,
    // which keeps one case from deciding the rights or the bank details seen by the next.
    void TearDown() override {
        AvecSEPA = sepa;
        UtilisateurCourant = nullptr;
    }

    // Writes one balanced entry by mirroring the amounts on the suspense account. With 10000 and
    // 2500 the Treasury account is debited 10000 and credited 2500, the suspense account the
    // reverse, so both sides total 12500 and the Treasury balance is 7500 in debit.
    void Mouvement(int compte, const char* debit, const char* credit) {
        f.Ecriture(etab, u"OD"_s, {{compte, M(debit), M(credit)}, {attente, M(credit), M(debit)}});
    }
    // Stores an operation directly, without the dialog and its checks. The amount is given
    // unsigned whatever the type, because the sign is applied when the totals are computed. A
    // compteDepot of 0 means the fixture's own deposit account.
    void Operation(const char* type, const char* nature, const char* montant, const QString& genre = u"T"_s,
                   int compteDepot = 0) {
        // EA and DD are the section II types: the Treasury booked them on 31/12/2016 and the agent
        // only on 03/01/2017. The other types get the opposite pattern, 02/01/2017 at the Treasury
        // and 30/12/2016 in the agent's books.
        const bool sectionII = QByteArray(type) == "EA" || QByteArray(type) == "DD";
        f.Inserer(u"DEVELOPPEMENTS_CCP_TRESOR_FARPI"_s,
                  {{u"DEV_CCP_TRESOR_FARPI_ID"_s, FixtureComptable::NouvelId()},
                   {u"AGENCE_ID"_s, etab},
                   {u"CCP_TRESOR"_s, genre},
                   {u"NATURE"_s, QString::fromUtf8(nature)},
                   {u"MONTANT"_s, QString::fromLatin1(montant)},
                   {u"DATE_SERVICE_EXTERIEUR"_s, sectionII ? QDate(2016, 12, 31) : QDate(2017, 1, 2)},
                   {u"DATE_COMPTABLE"_s, sectionII ? QDate(2017, 1, 3) : QDate(2016, 12, 30)},
                   {u"TYPE_OPERATION"_s, QString::fromLatin1(type)},
                   {u"COMPTE_DEPOT_ID"_s, compteDepot ? compteDepot : depot}});
    }
    // Counts what is in the table, not what the dialog displays, so a case can tell entries still
    // pending from entries saved.
    int Stockees() {
        return f
            .Valeur(u"SELECT COUNT(*) FROM DEVELOPPEMENTS_CCP_TRESOR_FARPI WHERE COMPTE_DEPOT_ID = :D"_s,
                    {{u"D"_s, depot}})
            .toInt();
    }
    // Opens the dialog with the access a caller would give it. SansDebit is known once the
    // constructor has run, so the access mode can only be chosen afterwards; a missing debit
    // balance forces read-only even for a user with write access.
    std::unique_ptr<TfrmEtatDevCCPTresorFarpi> Dialogue(TFormMode droit) {
        auto dialogue = std::make_unique<TfrmEtatDevCCPTresorFarpi>(u"Trésor"_s, droit, etab);
        dialogue->setFormAcces(dialogue->SansDebit || droit != fmReadWrite ? fmVisualisation : fmStandard);
        dialogue->AppliquerFormAcces();
        return dialogue;
    }
    // The operation dialog on a grid of the statement, shown so that it fills itself, closed by OK.
    static TModalResult Saisir(TfrmEtatDevCCPTresorFarpi& etat, const QString& type, TFormAcces mode,
                               const QString& nature, const char* montant, QDate exterieur = {},
                               QDate agent = {}) {
        // The operation dialog works on the grid that is active in its parent, so the type has to
        // be activated before it is built. For a modification the caller must also have selected
        // the row to change.
        etat.ActiverGrille(type);
        TfrmDetailOpDevCCPTresorFarpi detail(&etat);
        detail.setFormAcces(mode);
        detail.AppliquerFormAcces();
        detail.show();
        detail.edNature->setText(nature);
        detail.edMontant->SetValue(M(montant));
        // An invalid date means the caller wants the default proposed for the section, so the
        // field is left untouched.
        if (exterieur.isValid())
            detail.dtpDatePassationExterieur->setDate(exterieur);
        if (agent.isValid())
            detail.dtpDatePassationAgent->setDate(agent);
        detail.btOk->click();
        // mrNone here means that OK was refused and the dialog stayed open; mrOk means that the
        // operation was accepted into the parent dialog, though not yet stored.
        const TModalResult resultat = detail.ModalResult();
        detail.hide();
        return resultat;
    }

    FixtureComptable f;
    bool sepa = true;
    QString etab;
    int depot = 0;
    int reference = 0;
    int tresor = 0;
    int attente = 0;
};

// Gathers the texts of one named element in document order. Lines that do not show the element are
// skipped, but an element shown without text adds an empty string, so a caller can tell "not
// printed" (empty list) from "printed blank".
QStringList Textes(const QList<LigneLue>& lignes, const QString& nom) {
    QStringList textes;
    for (const LigneLue& ligne : lignes)
        if (ligne.Montre(nom))
            textes << ligne.Texte(nom);
    return textes;
}

// The statement of a deposit account in debit, computed by hand: 7 500.00 in the agent's books; section
// II adds 1 200.50 of receipts and deducts 300.00 of expenses (net 900.50, carried to section III), section
// III deducts 150.00 of receipts and adds 400.00 of expenses: 7 500.00 + 900.50 + 250.00 = 8 650.50. The
// operations of another kind or of another deposit account are not the establishment's.
TEST_F(CompteTresor, SectionsEtMontantNet) {
    Mouvement(tresor, "10000", "2500");
    Operation("EA", "Subvention", "1000");
    Operation("EA", "Virement", "200.50");
    Operation("DD", "Frais bancaires", "300");
    Operation("ED", "Remise de chèques", "150");
    Operation("DA", "Mandats payés", "400");
    // Two decoys, one of kind C and one on another deposit account. If either filter failed, the
    // EA total would read 2199.50 instead of 1200.50, or the DA total 1399 instead of 400.
    Operation("EA", "Un compte postal", "999", u"C"_s);
    Operation("DA", "Un autre compte", "999", u"T"_s, depot + 1);
    // Fixed so that the date in the signature block is predictable; it is expected below as
    // 14/02/2017.
    DateTravail = QDate(2017, 2, 14);
    AvecSEPA = true;
    f.Entrer(etab);

    TdmDevCCPTresorEtFarpi piece(nullptr, u"Trésor"_s);
    // The totals and net amounts are read after this call, which prepares the document from the
    // stored rows. Passing false is the preparation path, which prints nothing and does not mark
    // the piece as edited.
    piece.Imprimer(false);
    EXPECT_EQ(piece.TotalType(u"EA"_s), M("1200.50"));
    EXPECT_EQ(piece.TotalType(u"DD"_s), M("-300"));
    EXPECT_EQ(piece.TotalType(u"ED"_s), M("-150"));
    EXPECT_EQ(piece.TotalType(u"DA"_s), M("400"));
    EXPECT_EQ(piece.MontantNetII(), M("900.50"));
    EXPECT_EQ(piece.MontantNet(), M("8650.50"));
    EXPECT_EQ(piece.ppmTitre->texte, u"ETAT DE DEVELOPPEMENT ET D'ACCORD DU SOLDE AU 31 DECEMBRE 2016"_s);

    const QList<LigneLue> lignes = LignesDocument(piece.pprDocument.generer());
    EXPECT_EQ(LigneOu(lignes, u"pplNumPiece"_s, u"16"_s).Page, 1);
    EXPECT_EQ(LigneOu(lignes, u"pplCompteDepots"_s, u"COMPTE DE DEPOTS DE FONDS AU TRESOR"_s).Page, 1);
    EXPECT_EQ(LigneOu(lignes, u"pplComptable"_s, u"Mme Anne Roux"_s).Page, 1);
    // The IBAN is stored without spaces and printed in groups of four; its 27 characters give six
    // full groups and a last one of three.
    EXPECT_EQ(LigneOu(lignes, u"pplRibTresor"_s, u" IBAN :   FR76 1007 1690 0000 0099 9990 112"_s).Page, 1);
    EXPECT_EQ(
        LigneOu(lignes, u"pplLibelleTresor"_s, u"Direction régionale des finances publiques du Rhône"_s).Page,
        1);
    EXPECT_EQ(LigneOu(lignes, u"pplDebit"_s, u"10 000.00"_s).Page, 1);
    EXPECT_EQ(LigneOu(lignes, u"pplCredit"_s, u"2 500.00"_s).Page, 1);
    // The element must be absent altogether, not merely blank, when the debit exceeds the credit.
    EXPECT_TRUE(Textes(lignes, u"pplAnormalementCrediteur"_s).isEmpty());
    EXPECT_EQ(LigneOu(lignes, u"pplSolde"_s, u"7 500.00"_s).Page, 1);

    QList<QStringList> operations;
    for (const LigneLue& ligne : lignes)
        if (ligne.Montre(u"ppDBNature"_s))
            operations << QStringList{ligne.Texte(u"ppDBDateServiceExterieur"_s),
                                      ligne.Texte(u"ppDBDateComptable"_s), ligne.Texte(u"ppDBNature"_s),
                                      ligne.Texte(u"ppDBMontant"_s)};
    // Rows come out by type in the order EA, DD, ED, DA, with amounts as stored: the bank charges
    // read 300.00 here, while their total further down reads -300.00. The two decoy operations
    // must not appear.
    EXPECT_EQ(operations, (QList<QStringList>{
                              {u"31/12/2016"_s, u"03/01/2017"_s, u"Subvention"_s, u"1 000.00"_s},
                              {u"31/12/2016"_s, u"03/01/2017"_s, u"Virement"_s, u"200.50"_s},
                              {u"31/12/2016"_s, u"03/01/2017"_s, u"Frais bancaires"_s, u"300.00"_s},
                              {u"02/01/2017"_s, u"30/12/2016"_s, u"Remise de chèques"_s, u"150.00"_s},
                              {u"02/01/2017"_s, u"30/12/2016"_s, u"Mandats payés"_s, u"400.00"_s},
                          }));
    EXPECT_EQ(Textes(lignes, u"pplTitreType"_s),
              (QStringList{u"1 - Recettes (à ajouter)"_s, u"2 - Dépenses (à déduire)"_s,
                           u"1 - Recettes (à déduire)"_s, u"2 - Dépenses (à ajouter)"_s}));
    EXPECT_EQ(Textes(lignes, u"pplTotalType"_s),
              (QStringList{u"1 200.50"_s, u"-300.00"_s, u"-150.00"_s, u"400.00"_s}));
    // Two lines carry pplLibNet, the net of section II and the final one, so each is found by its
    // text and not by its position.
    const LigneLue netII = LigneOu(lignes, u"pplLibNet"_s, u"Montant net (à reporter)"_s);
    EXPECT_EQ(netII.Texte(u"pplNet"_s), u"900.50"_s);
    // Section III on a page of its own, after the net carried over.
    const LigneLue report = LigneOu(lignes, u"pplReport"_s, u"REPORT"_s);
    EXPECT_GT(report.Page, netII.Page);
    EXPECT_EQ(report.Texte(u"pplMontantReport"_s), u"900.50"_s);
    const LigneLue net = LigneOu(lignes, u"pplLibNet"_s, u"MONTANT NET"_s);
    EXPECT_EQ(net.Texte(u"pplNet"_s), u"8 650.50"_s);
    EXPECT_EQ(
        LigneOu(lignes, u"pplTotalEgal"_s,
                u"Total égal au solde créditeur du compte courant d'après les écritures du comptable du "
                u"Trésor."_s)
            .Page,
        net.Page);
    // The signature block, its marks merged.
    EXPECT_EQ(Textes(lignes, u"pprtSignature"_s),
              (QStringList{u"A Lyon, le 14/02/2017"_s, u"L'Agent comptable,"_s, u"Mme Anne Roux"_s}));
}

// Without a debit balance nothing is entered (message 474, the dialog read-only, its balance 0) and the
// statement prints its sections empty, each group on an empty line, "Anormalement créditeur" when the
// credit exceeds the debit. With two accounts, one in debit: the dialog shows the debit balances, the
// statement the net balance, and entry is open.
TEST_F(CompteTresor, SoldeNonDebiteurEtComptesMultiples) {
    // One balance situation and what the dialog and the printed piece must each show for it. A
    // null debit5151 means that no second account is created.
    struct Cas {
        const char* nom;
        const char* debit515;
        const char* credit515;
        const char* debit5151; // a second DEPTR account, when given
        const char* credit5151;
        bool saisie;
        const char* soldeDialogue;
        const char* soldePiece;
        bool anormal;
    };
    // In the last case the dialog adds debit balances only and shows 1 000.00, while the piece
    // nets 1000 - 1200 = -200 and prints 200.00 without its sign, flagged as abnormal. That case
    // has to stay last: its second account is not cleared at the start of an iteration, so a
    // following case would inherit its credit of 1200.
    const Cas cas[] = {
        {"créditeur", "100", "400", nullptr, nullptr, false, "0.00", "300.00", true},
        {"nul", "250", "250", nullptr, nullptr, false, "0.00", "0.00", false},
        {"un débiteur, un créditeur", "1000", "0", "0", "1200", true, "1 000.00", "200.00", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Resets the balance between cases by removing the lines of the Treasury account alone;
        // the counterparts left on the suspense account do not enter the balance.
        f.Executer(u"DELETE FROM LIGNES_ECRITURES WHERE COMPTE_CG_ID = :C"_s, {{u"C"_s, tresor}});
        Mouvement(tresor, c.debit515, c.credit515);
        if (c.debit5151)
            Mouvement(f.Compte(etab, u"5151"_s, f.CompteReference(u"5151"_s, {u"DEPTR"_s})), c.debit5151,
                      c.credit5151);
        f.Executer(u"DELETE FROM DEVELOPPEMENTS_CCP_TRESOR_FARPI WHERE COMPTE_DEPOT_ID = :D"_s,
                   {{u"D"_s, depot}});
        // An operation is stored in every case, including those without a debit balance. The empty
        // grid and blank printed lines expected there thus show that existing operations are held
        // back, not that there were none.
        Operation("EA", "Subvention", "1000");
        f.Entrer(etab);
        // Created before the dialog because the warning about the balance is given while the
        // dialog opens.
        EnregistreurMessages messages;
        const auto dialogue = Dialogue(fmReadWrite);
        EXPECT_EQ(dialogue->SansDebit, !c.saisie);
        EXPECT_EQ(messages.textes(), c.saisie ? QStringList()
                                              : QStringList{u"Le solde du compte n'est pas débiteur "
                                                            u"vous pouvez éditer un document vide."_s});
        EXPECT_EQ(dialogue->FormAcces(), c.saisie ? fmStandard : fmVisualisation);
        EXPECT_EQ(dialogue->edSolde->text(), QString::fromLatin1(c.soldeDialogue));
        EXPECT_EQ(dialogue->ActionAjouter->isEnabled(), c.saisie);
        EXPECT_EQ(dialogue->Grille(u"EA"_s)->Grille->Cells(2, 1), c.saisie ? u"Subvention"_s : QString());
        EXPECT_TRUE(dialogue->btEditer->isEnabled());
        dialogue->reject();
        EXPECT_FALSE(dmMain->EnTransaction());

        TdmDevCCPTresorEtFarpi piece(nullptr, u"Trésor"_s);
        piece.Imprimer(false);
        const QList<LigneLue> lignes = LignesDocument(piece.pprDocument.generer());
        EXPECT_EQ(LigneOu(lignes, u"pplSolde"_s, QString::fromLatin1(c.soldePiece)).Page, 1);
        EXPECT_EQ(!Textes(lignes, u"pplAnormalementCrediteur"_s).isEmpty(), c.anormal);
        const QStringList natures = Textes(lignes, u"ppDBNature"_s);
        // Four groups give four entries: with a debit balance the EA group shows its operation and
        // the three others a blank line, otherwise all four are blank.
        EXPECT_EQ(natures, c.saisie ? (QStringList{u"Subvention"_s, QString(), QString(), QString()})
                                    : (QStringList{QString(), QString(), QString(), QString()}));
        EXPECT_EQ(Textes(lignes, u"pplTitreType"_s).size(), 4);
    }
}

// "Editer" is offered while what the dialog shows is what is stored: adding, changing or deleting an
// operation turns it off until "Enregistrer" stores them; a change that changes nothing leaves it on. The
// operation dialog takes the dates of its section: booked by the Treasury in the year and by the agent in
// the next one for section II, the other way round for section III.
TEST_F(CompteTresor, SaisieDesOperationsEtRegleDEditer) {
    Mouvement(tresor, "5000", "0");
    Operation("DD", "Frais", "12");
    f.Entrer(etab);
    EnregistreurMessages messages;
    const auto dialogue = Dialogue(fmReadWrite);
    ASSERT_TRUE(dialogue->btEditer->isEnabled());

    // An entry that must be refused, with the one message expected. A date left empty keeps the
    // default of its section, so each row breaks a single rule and the message can be tied to it.
    struct Refus {
        const char* type;
        const char* nature;
        const char* montant;
        QDate exterieur;
        QDate agent;
        const char* message;
    };
    // The financial year is 2016. A nature made only of spaces counts as missing, and zero is
    // refused as an amount. In the date rows, 02/01/2017 is too late for the Treasury date of an
    // EA, and 31/12/2016 too early for the Treasury date of an ED, which belongs to 2017.
    const Refus refus[] = {
        {"EA", "  ", "10", {}, {}, "Vous devez renseigner la nature."},
        {"EA", "Virement", "0", {}, {}, "Le montant doit être strictement positif !"},
        {"EA",
         "Virement",
         "10",
         QDate(2017, 1, 2),
         {},
         "La date de passation des écritures Extérieur doit appartenir à l'exercice du ordanel."},
        {"DD",
         "Virement",
         "10",
         {},
         QDate(2016, 12, 31),
         "La date de passation des écritures Comptable doit appartenir à l'exercice suivant du ordanel."},
        {"ED",
         "Chèques",
         "10",
         QDate(2016, 12, 31),
         {},
         "La date de passation des écritures Extérieur doit appartenir à l'exercice suivant du ordanel."},
        {"DA",
         "Mandats",
         "10",
         {},
         QDate(2017, 1, 5),
         "La date de passation des écritures Comptable doit appartenir à l'exercice du ordanel."},
    };
    for (const Refus& r : refus) {
        messages.vider();
        EXPECT_EQ(Saisir(*dialogue, QString::fromLatin1(r.type), fmAjout, QString::fromUtf8(r.nature),
                         r.montant, r.exterieur, r.agent),
                  mrNone)
            << r.message;
        EXPECT_EQ(messages.textes(), QStringList{QString::fromUtf8(r.message)});
    }
    // Six refused entries must leave the dialog as if nothing had been typed, so printing is still
    // offered.
    EXPECT_TRUE(dialogue->btEditer->isEnabled());

    // The default dates of each section are accepted.
    messages.vider();
    // The surrounding spaces are deliberate: the grid is expected to show the nature trimmed.
    EXPECT_EQ(Saisir(*dialogue, u"EA"_s, fmAjout, u"  Virement  "_s, "250"), mrOk);
    EXPECT_EQ(Saisir(*dialogue, u"DA"_s, fmAjout, u"Mandats"_s, "75.25"), mrOk);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(dialogue->btEditer->isEnabled());
    // Cells counts the first operation as row 1, whereas selectRow, used below, takes 0 for it.
    // Column 2 holds the nature.
    EXPECT_EQ(dialogue->Grille(u"EA"_s)->Grille->Cells(2, 1), u"Virement"_s);
    EXPECT_EQ(dialogue->Grille(u"DA"_s)->Total->GetValue(), M("75.25"));
    // Still only the operation stored at the start: the two additions live in the dialog until
    // BtAppliquer writes them, which brings the count to 3.
    EXPECT_EQ(Stockees(), 1);
    dialogue->BtAppliquer->click();
    EXPECT_EQ(Stockees(), 3);
    EXPECT_TRUE(dialogue->btEditer->isEnabled());
    EXPECT_FALSE(dmMain->EnTransaction()); // the dialog holds none between its saves

    // Changed to what it was: nothing changes.
    dialogue->Grille(u"DD"_s)->Grille->selectRow(0);
    EXPECT_EQ(Saisir(*dialogue, u"DD"_s, fmModification, u"Frais"_s, "12"), mrOk);
    EXPECT_TRUE(dialogue->btEditer->isEnabled());
    // The row must keep its stored state and not be flagged as changed, since a pending change is
    // what turns printing off.
    EXPECT_EQ(dialogue->Operations.at(dialogue->OperationSelectionnee()).Modified(), EtatLigne::Stockee);
    EXPECT_EQ(Saisir(*dialogue, u"DD"_s, fmModification, u"Frais de tenue"_s, "12"), mrOk);
    EXPECT_FALSE(dialogue->btEditer->isEnabled());
    dialogue->BtAppliquer->click();
    EXPECT_TRUE(dialogue->btEditer->isEnabled());

    dialogue->ActiverGrille(u"DA"_s);
    dialogue->Grille(u"DA"_s)->Grille->selectRow(0);
    // The answer is queued before the deletion is requested, because the confirmation is asked
    // during that call.
    messages.repondre({mrYes});
    dialogue->ActionSupprimerExecute();
    EXPECT_EQ(messages.textes().last(), u"Etes-vous sûr de vouloir supprimer cette opération\u00a0?"_s);
    EXPECT_FALSE(dialogue->btEditer->isEnabled());
    EXPECT_EQ(dialogue->Grille(u"DA"_s)->Total->GetValue(), M("0"));
    // OK saves what is pending before it closes, so the deletion confirmed above reaches the table
    // without a click on BtAppliquer.
    dialogue->btOk->click();
    EXPECT_EQ(dialogue->ModalResult(), mrOk);
    EXPECT_FALSE(dmMain->EnTransaction());
    // Sorting inside GROUP_CONCAT makes the text independent of storage order. The DA row is gone,
    // the DD row has its new nature and the EA row was kept.
    EXPECT_EQ(f.Valeur(u"SELECT GROUP_CONCAT(CONCAT(TYPE_OPERATION, ' ', NATURE) ORDER BY TYPE_OPERATION"
                       u" SEPARATOR '|') FROM DEVELOPPEMENTS_CCP_TRESOR_FARPI WHERE COMPTE_DEPOT_ID = :D"_s,
                       {{u"D"_s, depot}})
                  .toString(),
              u"DD Frais de tenue|EA Virement"_s);
}

// A save the server refuses is reported, rolled back, and leaves the dialog open with every entry not
// stored, from OK as from "Enregistrer"; saved again once the server accepts, they are all stored.
TEST_F(CompteTresor, UnEnregistrementRefuseGardeLesSaisies) {
    Mouvement(tresor, "5000", "0");
    Operation("EA", "Subvention", "100");
    f.Entrer(etab);
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    // Created before the dialog holds its transaction, which keeps the table's definition until it ends.
    auto refus = std::make_unique<ModificationTemporaire>(
        u"CREATE TRIGGER essai_refus_operation BEFORE INSERT ON DEVELOPPEMENTS_CCP_TRESOR_FARPI FOR EACH "
        u"ROW"
        u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Operation refusee par le serveur'"_s,
        u"DROP TRIGGER IF EXISTS essai_refus_operation"_s);
    const auto dialogue = Dialogue(fmReadWrite);
    // Leaves one addition and one modification pending, so the refused save has two kinds of
    // change to undo and to keep on screen.
    ASSERT_EQ(Saisir(*dialogue, u"DA"_s, fmAjout, u"Mandats"_s, "75"), mrOk);
    dialogue->Grille(u"EA"_s)->Grille->selectRow(0);
    ASSERT_EQ(Saisir(*dialogue, u"EA"_s, fmModification, u"Subvention Région"_s, "120"), mrOk);
    // The null pointer stands for BtAppliquer. The second pass retries the same entries after a
    // first refusal, so it also checks that the failed save did not drop them or mark them as
    // stored.
    for (TCButton* bouton : {static_cast<TCButton*>(dialogue->btOk), static_cast<TCButton*>(nullptr)}) {
        messages.vider();
        if (bouton) {
            bouton->click();
            EXPECT_EQ(dialogue->ModalResult(), mrNone);
        } else {
            dialogue->BtAppliquer->click();
        }
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages().first().texte.contains(u"Operation refusee par le serveur"_s));
        EXPECT_FALSE(dmMain->EnTransaction());
        EXPECT_FALSE(dialogue->btEditer->isEnabled());
        EXPECT_EQ(dialogue->Grille(u"DA"_s)->Grille->Cells(2, 1), u"Mandats"_s);
        EXPECT_EQ(dialogue->Grille(u"EA"_s)->Grille->Cells(2, 1), u"Subvention Région"_s);
        // The trigger refuses insertions only, so finding the old nature shows that the
        // modification was not kept either: the save is stored as a whole or not at all.
        EXPECT_EQ(f.Valeur(u"SELECT NATURE FROM DEVELOPPEMENTS_CCP_TRESOR_FARPI WHERE COMPTE_DEPOT_ID = :D"_s,
                           {{u"D"_s, depot}})
                      .toString(),
                  u"Subvention"_s);
    }
    // One line for each refused save, the first from OK and the second from BtAppliquer.
    ASSERT_EQ(journal.lignes().size(), 2);
    EXPECT_EQ(journal.lignes().first().Emplacement, u"frmEtatDevCCPetTresor.valider"_s);
    EXPECT_TRUE(journal.lignes().first().Texte.startsWith(u"VZAL : Erreur lors de la mise à jour des "
                                                          u"développements."_s));
    // Dropping the trigger changes the table's definition, which an open transaction would block;
    // each pass above has checked that the refused save left none open.
    refus.reset();
    dialogue->BtAppliquer->click();
    EXPECT_TRUE(dialogue->btEditer->isEnabled());
    // The inner TRIM removes the trailing zeros and the outer one the point left behind: 120.00
    // becomes "120." and then "120". In the opposite order the point would remain.
    EXPECT_EQ(
        f.Valeur(u"SELECT GROUP_CONCAT(CONCAT(NATURE, '=', TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM"
                 u" MONTANT))) ORDER BY NATURE SEPARATOR '|') FROM DEVELOPPEMENTS_CCP_TRESOR_FARPI"
                 u" WHERE COMPTE_DEPOT_ID = :D"_s,
                 {{u"D"_s, depot}})
            .toString(),
        u"Mandats=75|Subvention Région=120"_s);
    dialogue->reject();
}

// Piece 16 of the demo agency, printed from the dialog ("Editer" closes it): only a complete print to a
// printer by a user with full rights marks it; the preparation for the complete edition never does. A
// debit balance without any operation is told before the print (message 473).
class CompteTresorImprime : public ImpressionAgence {};

TEST_F(CompteTresorImprime, MarquageSelonLeNiveau) {
    // A print attempt: the user, whether it goes through the dialog or prepares the piece
    // directly, the outcome simulated for the print, and the edited mark expected afterwards, O or
    // N.
    struct Cas {
        const char* nom;
        int utilisateur;
        bool dialogue;
        TEtat issue;
        const char* editee;
    };
    // The one case that sets the mark comes last, so the N expected from the others does not
    // depend on an earlier mark being cleared.
    const Cas cas[] = {
        {"préparation de l'édition complète", 1, false, TEtat::Imprime, "N"},
        {"impression annulée", 1, true, TEtat::Annule, "N"},
        {"lecteur", 2, true, TEtat::Imprime, "N"},
        {"droits complets", 1, true, TEtat::Imprime, "O"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Has to come before the rights are read below, since it puts the case's user in place as
        // well as the print outcome.
        Preparer(c.utilisateur, c.issue);
        EnregistreurMessages messages;
        if (!c.dialogue) {
            TdmDevCCPTresorEtFarpi piece(nullptr, u"Trésor"_s);
            piece.Imprimer(false);
            // A net amount other than zero shows that the piece was really computed from the demo
            // operations, so the missing mark is not due to an empty run.
            EXPECT_EQ(piece.MontantNetII(), M("12548.10"));
        } else {
            const TFormMode droit = UtilisateurCourant->NiveauAcces(u"ActionCompteTresor"_s);
            TfrmEtatDevCCPTresorFarpi dialogue(u"Trésor"_s, droit, u"0690001A"_s);
            dialogue.setFormAcces(droit == fmReadWrite ? fmStandard : fmVisualisation);
            dialogue.AppliquerFormAcces();
            ASSERT_EQ(dialogue.Operations.size(), 6);
            // Set up before the click, because the preview opens during it and the callback must
            // already be waiting to press the print button. The returned flag tells whether a
            // preview appeared at all.
            const auto vu =
                PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, u"btImprimer"_s); });
            dialogue.btEditer->click();
            EXPECT_TRUE(*vu);
            // The dialog closes with mrOk even when the print was cancelled or the user is only a
            // reader; the outcome changes the mark, not the closing.
            EXPECT_EQ(dialogue.ModalResult(), mrOk);
        }
        EXPECT_EQ(Editee(u"16"_s), QString::fromLatin1(c.editee));
        EXPECT_FALSE(dmMain->EnTransaction());
        EXPECT_TRUE(messages.messages().isEmpty());
    }

    // The demo's college has no operation on its own deposit account: told before printing.
    f.Entrer(u"0690003C"_s);
    EnregistreurMessages messages;
    TfrmEtatDevCCPTresorFarpi dialogue(u"Trésor"_s, fmReadWrite, u"0690003C"_s);
    EXPECT_TRUE(dialogue.Operations.isEmpty());
    // The callback does nothing, as this part only checks that the preview still opens after the
    // message: having no operation is reported but does not prevent printing.
    const auto vu = PendantLApercu([](TfrmApercuRapport&) {});
    dialogue.btEditer->click();
    EXPECT_TRUE(*vu);
    EXPECT_EQ(messages.textes(),
              QStringList{u"Aucune saisie de développement du compte Trésor n'a été effectuée."_s});
}

} // namespace
