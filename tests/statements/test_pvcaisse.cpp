#include "../report/support/ImprimanteEnregistreuse.h"
#include "BitBtn.h"
#include "CEdit.h"
#include "DetailPVdeCaisse.h"
#include "DraltStringGrid.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "LignesEnMemoire.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmPVCaisse.h"
#include "VisuPVdeCaisse.h"
#include "support/DocumentLu.h"
#include "support/ImpressionAgence.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

// An agency of the test's own, with an attached college and an annex budget, each with its cash account
// (531, function CAISS) and a suspense account; the portfolio accounts (861 TVALP, 862 TVALC, 865 PCHAR)
// at the agency. Each case writes the balances it states.
class PVCaisse : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        agence = FixtureComptable::NouvelEtablissement();
        college = FixtureComptable::NouvelEtablissement();
        annexe = FixtureComptable::NouvelEtablissement();
        f.Etablissement(agence, agence);
        f.Etablissement(college, agence, 2);
        f.Etablissement(annexe, agence, 3);
        f.CreerOrdanel(agence);
        const int caisse = f.CompteReference(u"531"_s, {u"CAISS"_s});
        for (const QString& e : {agence, college, annexe}) {
            caisses.insert(e, f.Compte(e, u"531"_s, caisse));
            attentes.insert(e, f.Compte(e, u"471"_s, f.CompteReference(u"471"_s)));
        }
    }
    void TearDown() override {
        CodeMetropole = QLatin1Char('M');
        UtilisateurCourant = nullptr;
    }

    // A movement of the establishment's cash against its suspense account.
    void Caisse(const QString& e, const char* debit, const char* credit) {
        f.Ecriture(e, u"OD"_s,
                   {{caisses.value(e), M(debit), M(credit)}, {attentes.value(e), M(credit), M(debit)}});
    }
    // An account of the agency carrying a function, with a movement against the suspense account.
    void Valeur(const char* numero, const char* fonction, const char* debit, const char* credit) {
        const QString n = QString::fromLatin1(numero);
        const int compte = f.Compte(agence, n, f.CompteReference(n, {QString::fromLatin1(fonction)}));
        f.Executer(u"UPDATE COMPTES_CG SET LIBELLE = :L WHERE COMPTE_CG_ID = :C"_s,
                   {{u"L"_s, u"Valeurs "_s + n + u"   "_s}, {u"C"_s, compte}});
        f.Ecriture(agence, u"OD"_s,
                   {{compte, M(debit), M(credit)}, {attentes.value(agence), M(credit), M(debit)}}, u"I"_s);
    }
    int Nombre(const QString& sql) { return f.Valeur(sql, {{u"E"_s, agence}}).toInt(); }
    // "unit value:count" of the stored count, by decreasing value.
    QString Compte() {
        return f
            .Valeur(u"SELECT GROUP_CONCAT(CONCAT(TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM "
                    u"N.VALEUR_UNITAIRE)), ':', P.NOMBRE)"
                    u" ORDER BY N.VALEUR_UNITAIRE DESC SEPARATOR ' ') FROM PVCAISSE P"
                    u" JOIN NUMERAIRES N ON N.NUMERAIRE_ID = P.NUMERAIRE_ID WHERE P.ETABLISSEMENT_ID = :E"_s,
                    {{u"E"_s, agence}})
            .toString();
    }
    // The dialog as the main window opens it, not shown.
    std::unique_ptr<TfrmVisuPVdeCaisse> Dialogue(TFormMode droit) {
        auto dialogue = std::make_unique<TfrmVisuPVdeCaisse>();
        dialogue->Droit = TdmPVCaisse::EstAgence() ? droit : fmReadOnly;
        dialogue->setFormAcces(FormAccesDuNiveau(dialogue->Droit));
        dialogue->AppliquerFormAcces();
        dialogue->initialiser();
        return dialogue;
    }
    static void Saisir(TfrmVisuPVdeCaisse& dialogue, const QString& suffixe, const QString& quantite) {
        TCEdit* champ = dialogue.Ligne(suffixe)->CedQte;
        champ->setText(quantite);
        emit champ->textEdited(quantite);
    }

    FixtureComptable f;
    QString agence;
    QString college;
    QString annexe;
    QHash<QString, int> caisses;
    QHash<QString, int> attentes;
};

// The count is stored only when it equals the cash balance of the agency and of the establishments it keeps
// (the annex budget's cash is its support's); a count never stored matches no balance, not even -1.00. In
// the franc layout the notes 20, 10, 5 and the 0,01 coin are hidden and never written.
TEST_F(PVCaisse, ConformiteAuSoldeDeCaisseDansLesDeuxDispositions) {
    struct Cas {
        const char* nom;
        QChar metropole;
        const char* debitAgence;
        const char* creditAgence;
        QList<std::pair<QString, QString>> saisies;
        bool enregistre;
        QString compte; // stored after the save
        int lignes;     // PVCAISSE rows
    };
    const Cas cas[] = {
        {"égal au solde",
         u'M',
         "100",
         "0",
         {{u"50"_s, u"2"_s}, {u"2"_s, u"3"_s}},
         true,
         u"500:0 200:0 100:0 50:2 20:0 10:0 5:0 2:3 1:0 0.5:0 0.2:0 0.1:0 0.05:0 0.02:0 0.01:0"_s,
         15},
        {"un centime d'écart", u'M', "100.01", "0", {{u"50"_s, u"2"_s}, {u"2"_s, u"3"_s}}, false, {}, 0},
        {"aucun comptage pour un solde de -1.00", u'M', "0", "7", {}, false, {}, 0},
        {"francs",
         u'T',
         "10494",
         "0",
         {{u"500"_s, u"1"_s}, {u"50"_s, u"1"_s}},
         true,
         u"10000:1 5000:0 1000:0 500:1 100:0 50:0 20:0 10:0 5:0 2:0 1:0"_s,
         11},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        f.Executer(u"DELETE FROM PVCAISSE WHERE ETABLISSEMENT_ID = :E"_s, {{u"E"_s, agence}});
        f.Executer(u"DELETE FROM LIGNES_ECRITURES WHERE COMPTE_CG_ID IN (:A, :C, :B)"_s,
                   {{u"A"_s, caisses.value(agence)},
                    {u"C"_s, caisses.value(college)},
                    {u"B"_s, caisses.value(annexe)}});
        CodeMetropole = c.metropole;
        Caisse(agence, c.debitAgence, c.creditAgence);
        Caisse(college, "6", "0");
        Caisse(annexe, "1000", "0");
        f.Entrer(agence);
        EnregistreurMessages messages;
        const auto dialogue = Dialogue(fmReadWrite);
        // Nothing stored yet: every line at 0, nothing to print.
        EXPECT_EQ(dialogue->Ligne(u"50"_s)->CedQte->text(), u"0"_s);
        EXPECT_LT(dialogue->Ligne(u"50"_s)->NumeraireId, 0);
        EXPECT_FALSE(dialogue->btEditer->isEnabled());
        EXPECT_FALSE(TdmPVCaisse().Initialiser(false));
        const bool francs = c.metropole == u'T';
        for (const char* suffixe : {"20", "10", "5", "001"})
            EXPECT_EQ(dialogue->Ligne(QString::fromLatin1(suffixe))->CedQte->isHidden(), francs) << suffixe;
        EXPECT_EQ(dialogue->Ligne(u"500"_s)->clQte->text(), francs ? u"10000 Francs"_s : u"500 Euros"_s);

        for (const auto& [suffixe, quantite] : c.saisies)
            Saisir(*dialogue, suffixe, quantite);
        EXPECT_FALSE(dialogue->btEditer->isEnabled());
        dialogue->BtAppliquer->click();
        EXPECT_EQ(Compte(), c.compte);
        EXPECT_EQ(Nombre(u"SELECT COUNT(*) FROM PVCAISSE WHERE ETABLISSEMENT_ID = :E"_s), c.lignes);
        EXPECT_EQ(messages.textes(), c.enregistre
                                         ? QStringList()
                                         : QStringList{u"Le total du numéraire est différent du solde de "
                                                       u"compte caisse."_s});
        EXPECT_EQ(dialogue->Enregistre(), c.enregistre);
        EXPECT_EQ(dialogue->btEditer->isEnabled(), c.enregistre);
        EXPECT_FALSE(dmMain->EnTransaction());
        if (c.enregistre) {
            // Stored rows now carry their identifiers: a second save updates them.
            EXPECT_GT(dialogue->Ligne(u"50"_s)->NumeraireId, 0);
            Saisir(*dialogue, u"500"_s, dialogue->Ligne(u"500"_s)->CedQte->text());
            dialogue->BtAppliquer->click();
            EXPECT_EQ(Compte(), c.compte);
        }
        EXPECT_EQ(TdmPVCaisse().Initialiser(false), c.enregistre);
    }
}

// Saved at a zero cash balance, a count of nothing is a count: it balances and the piece prints.
TEST_F(PVCaisse, UnComptageNulPourUneCaisseVide) {
    f.Entrer(agence);
    EnregistreurMessages messages;
    const auto dialogue = Dialogue(fmReadWrite);
    EXPECT_FALSE(TdmPVCaisse().Initialiser(false));
    dialogue->BtAppliquer->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(Nombre(u"SELECT COUNT(*) FROM PVCAISSE WHERE ETABLISSEMENT_ID = :E AND NOMBRE = 0"_s), 15);
    EXPECT_TRUE(dialogue->btEditer->isEnabled());
    EXPECT_TRUE(TdmPVCaisse().Initialiser(false));
}

// An attached establishment sees its own cash balance whatever its user's level, counts nothing and may
// print: its piece has no quantity, its balance beside the first line and the sentence about the agency's
// cash.
TEST_F(PVCaisse, EtablissementRattacheEnLectureSeule) {
    Caisse(agence, "100", "0");
    Caisse(college, "6.50", "0");
    f.Entrer(college);
    const auto dialogue = Dialogue(fmReadWrite);
    EXPECT_EQ(dialogue->Droit, fmReadOnly);
    EXPECT_EQ(dialogue->CedSoldeCpt->GetValue(), M("6.50"));
    EXPECT_TRUE(dialogue->Ligne(u"50"_s)->CedQte->text().isEmpty());
    EXPECT_FALSE(dialogue->findChild<QGroupBox*>(u"gbBillets"_s)->isEnabled());
    for (QAction* action : {dialogue->ActionAjouter, dialogue->ActionModifier, dialogue->ActionSupprimer}) {
        EXPECT_FALSE(action->isEnabled());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    EXPECT_TRUE(dialogue->btEditer->isEnabled());
    EXPECT_TRUE(dialogue->PanelDetail->isEnabled());

    TdmPVCaisse piece;
    ASSERT_TRUE(piece.Initialiser(false));
    const QList<LigneLue> lignes = LignesDocument(piece.pprDocument.generer());
    const LigneLue premiere = LigneOu(lignes, u"ppDBValeurUnitaire"_s, u"500.00"_s);
    EXPECT_EQ(premiere.Texte(u"ppDBNombre"_s), QString());
    EXPECT_EQ(premiere.Texte(u"pplMontantLigne"_s), u"0.00"_s);
    EXPECT_EQ(premiere.Texte(u"pplEtablissement"_s), college + u" - Établissement "_s + college);
    EXPECT_EQ(premiere.Texte(u"pplSolde531"_s), u"Solde 531 = 6.50"_s);
    EXPECT_EQ(LigneOu(lignes, u"ppDBValeurUnitaire"_s, u"200.00"_s).Texte(u"pplEtablissement"_s), QString());
    EXPECT_TRUE(LigneOu(lignes, u"ppmCaisseAgence"_s, u"Numéraire détaillé dans la caisse"_s).Page > 0);
    EXPECT_EQ(LigneOu(lignes, u"pplSoldeComptes531"_s, u"Solde des comptes 531"_s).Page, 0);
    EXPECT_EQ(LigneOu(lignes, u"pplTotal"_s, u"TOTAL"_s).Texte(u"pplTotalNumeraire"_s), u"0.00"_s);
}

// Active values are kept in the dialog until the count is saved: added, changed (a stored value becomes
// changed, a new one stays new), deleted (a stored value is deleted by the save, a new one leaves no trace);
// each change turns "Editer" off until the save, which writes them all with the count.
TEST_F(PVCaisse, ValeursActivesAjouteesModifieesSupprimees) {
    Caisse(agence, "20", "0");
    for (const auto& [id, libelle, montant] : {std::tuple{FixtureComptable::NouvelId(), "Timbres", "10"},
                                               std::tuple{FixtureComptable::NouvelId(), "Vignettes", "20"}})
        f.Inserer(u"VALEURS_ACTIVES"_s, {{u"VALEUR_ACTIVE_ID"_s, id},
                                         {u"AGENCE_ID"_s, agence},
                                         {u"ETABLISSEMENT_ID"_s, agence},
                                         {u"LIBELLE"_s, QString::fromLatin1(libelle) + u"   "_s},
                                         {u"MONTANT"_s, QString::fromLatin1(montant)}});
    f.Entrer(agence);
    EnregistreurMessages messages;
    const auto dialogue = Dialogue(fmReadWrite);
    Saisir(*dialogue, u"20"_s, u"1"_s);
    dialogue->BtAppliquer->click();
    ASSERT_TRUE(dialogue->btEditer->isEnabled());
    TDraltStringGrid& grille = *dialogue->sgValeursActives;
    ASSERT_EQ(grille.RowCount(), 3);
    EXPECT_EQ(grille.Cells(1, 1), u"Timbres"_s);
    EXPECT_EQ(grille.Cells(2, 2), u"20.00"_s);
    EXPECT_TRUE(dialogue->ActionModifier->isEnabled());

    const auto valeur = [&](TFormAcces mode, const QString& libelle, const QString& montant) {
        TfrmDetailPVdeCaisse detail(dialogue.get());
        detail.setFormAcces(mode);
        detail.AppliquerFormAcces();
        detail.initialiser();
        detail.CedLibelle->setText(libelle);
        detail.CedMontant->SetValue(TexteEnMontant(montant));
        detail.btOk->click();
        return detail.ModalResult();
    };
    // Refused: a label of blanks, an amount of 0.
    EXPECT_EQ(valeur(fmAjout, u"   "_s, u"5"_s), mrNone);
    EXPECT_EQ(valeur(fmAjout, u"Tickets"_s, u"0"_s), mrNone);
    EXPECT_EQ(messages.textes(),
              (QStringList{u"Vous devez renseigner le libellé."_s, u"Vous devez renseigner le montant."_s}));
    EXPECT_TRUE(dialogue->btEditer->isEnabled());

    EXPECT_EQ(valeur(fmAjout, u"  Chèques-vacances"_s, u"30"_s), mrOk);
    EXPECT_FALSE(dialogue->btEditer->isEnabled());
    EXPECT_EQ(valeur(fmAjout, u"Erreur"_s, u"1"_s), mrOk);
    // The value added by mistake goes before it is ever stored.
    grille.selectRow(3);
    messages.repondre({mrYes, mrYes});
    dialogue->ActionSupprimerExecute();
    // "Vignettes" is stored: the save deletes it.
    grille.selectRow(1);
    dialogue->ActionSupprimerExecute();
    grille.selectRow(0);
    EXPECT_EQ(valeur(fmModification, u"Timbres fiscaux"_s, u"12.50"_s), mrOk);
    const QList<TValeurActive>& liste = dialogue->Module()->ListeValeursActives;
    ASSERT_EQ(liste.size(), 3);
    EXPECT_EQ(liste.at(0).Modified(), EtatLigne::Modifiee);
    EXPECT_EQ(liste.at(1).Modified(), EtatLigne::Supprimee);
    EXPECT_EQ(liste.at(2).Modified(), EtatLigne::Nouvelle);
    EXPECT_EQ(grille.RowCount(), 3);
    EXPECT_EQ(grille.Cells(1, 2), u"  Chèques-vacances"_s);

    messages.vider();
    dialogue->BtAppliquer->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(f.Valeur(u"SELECT GROUP_CONCAT(CONCAT(LIBELLE, '=', TRIM(TRAILING '.' FROM TRIM(TRAILING '0' "
                       u"FROM MONTANT))) ORDER BY LIBELLE SEPARATOR '|')"
                       u" FROM VALEURS_ACTIVES WHERE ETABLISSEMENT_ID = :E"_s,
                       {{u"E"_s, agence}})
                  .toString(),
              u"  Chèques-vacances=30|Timbres fiscaux=12.5"_s);
    // Read again as stored, the label keeps its leading blanks.
    for (const TValeurActive& v : dialogue->Module()->ListeValeursActives)
        EXPECT_EQ(v.Modified(), EtatLigne::Stockee);
    EXPECT_TRUE(dialogue->btEditer->isEnabled());
}

// The count and the values are written together or not at all: a value the server refuses leaves the
// stored count as it was, says so (message 249, logged as 486) and keeps the dialog's entries to save
// again.
TEST_F(PVCaisse, UnEnregistrementRefuseNeLaisseRien) {
    Caisse(agence, "50", "0");
    f.Entrer(agence);
    const ModificationTemporaire refus(
        u"CREATE TRIGGER essai_refus_valeur BEFORE INSERT ON VALEURS_ACTIVES FOR EACH ROW"
        u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Valeur refusee par le serveur'"_s,
        u"DROP TRIGGER IF EXISTS essai_refus_valeur"_s);
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    const auto dialogue = Dialogue(fmReadWrite);
    Saisir(*dialogue, u"50"_s, u"1"_s);
    dialogue->Module()->ListeValeursActives << TValeurActive(0, u"Timbres"_s, M("4"), EtatLigne::Nouvelle);
    dialogue->btOk->click();
    EXPECT_EQ(dialogue->ModalResult(), mrNone);
    EXPECT_EQ(messages.textes(),
              QStringList{
                  u"Mise à jour impossible ! Consulter le journal de l'application pour en savoir plus."_s});
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Emplacement, u"TfrmVisuPVdeCaisse.Valider"_s);
    EXPECT_TRUE(
        ligne.Texte.startsWith(u"VZAL : Une erreur est survenue lors de la validation des données."_s));
    EXPECT_EQ(Nombre(u"SELECT COUNT(*) FROM PVCAISSE WHERE ETABLISSEMENT_ID = :E"_s), 0);
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(dialogue->Ligne(u"50"_s)->CedQte->text(), u"1"_s);
    ASSERT_EQ(dialogue->Module()->ListeValeursActives.size(), 1);
    EXPECT_EQ(dialogue->Module()->ListeValeursActives.at(0).Modified(), EtatLigne::Nouvelle);
}

// Piece 15 of an agency: each denomination with its count, value, currency and amount, the establishments
// whose cash the agency keeps beside the first lines (the annex budget left out), the total and the
// footnote; then the portfolio: the active values, the inactive values of the portfolio then of the cash
// with their accounts, and the credit of the charges payable.
TEST_F(PVCaisse, TextesDeLaPiece) {
    Caisse(agence, "106", "0");
    Caisse(college, "6", "0");
    Caisse(annexe, "1000", "0");
    Valeur("862", "TVALC", "75", "0");
    Valeur("861", "TVALP", "300", "0");
    Valeur("865", "PCHAR", "0", "275");
    f.Inserer(u"VALEURS_ACTIVES"_s, {{u"VALEUR_ACTIVE_ID"_s, FixtureComptable::NouvelId()},
                                     {u"AGENCE_ID"_s, agence},
                                     {u"ETABLISSEMENT_ID"_s, agence},
                                     {u"LIBELLE"_s, u"Timbres-poste"_s},
                                     {u"MONTANT"_s, u"52.80"_s}});
    f.Entrer(agence);
    const auto dialogue = Dialogue(fmReadWrite);
    for (const auto& [suffixe, quantite] :
         {std::pair{u"50"_s, u"2"_s}, std::pair{u"2"_s, u"5"_s}, std::pair{u"1"_s, u"2"_s}})
        Saisir(*dialogue, suffixe, quantite);
    dialogue->BtAppliquer->click();
    ASSERT_TRUE(dialogue->Enregistre());

    TdmPVCaisse piece;
    ASSERT_TRUE(piece.Initialiser(false));
    EXPECT_EQ(piece.ppmTitre->texte,
              u"PROCES-VERBAL DE CAISSE ET DE PORTEFEUILLE A LA DATE DU (1) 31 DECEMBRE 2016"_s);
    const QList<LigneLue> lignes = LignesDocument(piece.pprDocument.generer());
    EXPECT_EQ(LigneOu(lignes, u"pplNumPiece"_s, u"15"_s).Page, 1);
    EXPECT_EQ(LigneOu(lignes, u"pplBilletPiece"_s, u"BILLETS : "_s).Page, 1);
    EXPECT_EQ(LigneOu(lignes, u"pplBilletPiece"_s, u"PIECES : "_s).Page, 1);
    QList<QStringList> numeraire;
    for (const LigneLue& ligne : lignes)
        if (ligne.Montre(u"pplDevise"_s))
            numeraire << QStringList{ligne.Texte(u"ppDBNombre"_s),       ligne.Texte(u"ppDBValeurUnitaire"_s),
                                     ligne.Texte(u"pplDevise"_s),        ligne.Texte(u"pplMontantLigne"_s),
                                     ligne.Texte(u"pplEtablissement"_s), ligne.Texte(u"pplSolde531"_s)};
    ASSERT_EQ(numeraire.size(), 15);
    const QString nomAgence = agence + u" - Établissement "_s + agence;
    const QString nomCollege = college + u" - Établissement "_s + college;
    EXPECT_EQ(numeraire.at(0), (QStringList{QString(), u"500.00"_s, u"Euros"_s, u"0.00"_s, nomAgence,
                                            u"Solde 531 = 106.00"_s}));
    EXPECT_EQ(numeraire.at(1), (QStringList{QString(), u"200.00"_s, u"Euros"_s, u"0.00"_s, nomCollege,
                                            u"Solde 531 = 6.00"_s}));
    EXPECT_EQ(numeraire.at(2),
              (QStringList{QString(), u"100.00"_s, u"Euros"_s, u"0.00"_s, QString(), QString()}));
    EXPECT_EQ(numeraire.at(3),
              (QStringList{u"2"_s, u"50.00"_s, u"Euros"_s, u"100.00"_s, QString(), QString()}));
    EXPECT_EQ(numeraire.at(7),
              (QStringList{u"5"_s, u"2.00"_s, u"Euros"_s, u"10.00"_s, QString(), QString()}));
    EXPECT_EQ(numeraire.at(8), (QStringList{u"2"_s, u"1.00"_s, u"Euro"_s, u"2.00"_s, QString(), QString()}));
    EXPECT_EQ(numeraire.at(14),
              (QStringList{QString(), u"0.01"_s, u"Euro"_s, u"0.00"_s, QString(), QString()}));
    const LigneLue total = LigneOu(lignes, u"pplTotal"_s, u"TOTAL"_s);
    EXPECT_EQ(total.Page, 1);
    EXPECT_EQ(total.Texte(u"pplTotalNumeraire"_s), u"112.00"_s);
    EXPECT_EQ(total.Texte(u"pplSoldeComptes531"_s), u"Solde des comptes 531"_s);
    EXPECT_FALSE(total.Montre(u"ppmCaisseAgence"_s));
    EXPECT_EQ(
        LigneOu(
            lignes, u"ppmRenvoi"_s,
            u"(1) Procès-verbal établi le 31 décembre 2016, ou à la date de remise des services en cas de "
            u"mutation de comptable."_s)
            .Page,
        1);

    // The portfolio, on a page of its own with the common header.
    const LigneLue actives =
        LigneOu(lignes, u"pplTitreValeurs"_s, u"VALEURS ACTIVES DETENUES PAR L'AGENT COMPTABLE"_s);
    EXPECT_EQ(actives.Page, 2);
    EXPECT_EQ(LigneOu(lignes, u"pplNumPiece"_s, u"15"_s, 2).Page, 2);
    EXPECT_EQ(LigneOu(lignes, u"ppmTitre"_s,
                      u"PROCES-VERBAL DE CAISSE ET DE PORTEFEUILLE A LA DATE DU 31 DECEMBRE 2016"_s, 2)
                  .Page,
              2);
    QList<QStringList> valeurs;
    for (const LigneLue& ligne : lignes)
        if (ligne.Montre(u"ppDBLibelleValeur"_s))
            valeurs << QStringList{ligne.Texte(u"ppDBLibelleValeur"_s), ligne.Texte(u"ppDBNumeroValeur"_s),
                                   ligne.Texte(u"ppDBMontantValeur"_s)};
    EXPECT_EQ(valeurs, (QList<QStringList>{{u"Timbres-poste"_s, QString(), u"52.80"_s},
                                           {u"Valeurs 861"_s, u"861"_s, u"300.00"_s},
                                           {u"Valeurs 862"_s, u"862"_s, u"75.00"_s}}));
    QStringList totaux;
    for (const LigneLue& ligne : lignes)
        if (ligne.Montre(u"pplMontantTotalValeurs"_s))
            totaux << ligne.Texte(u"pplMontantTotalValeurs"_s);
    EXPECT_EQ(totaux, (QStringList{u"52.80"_s, u"375.00"_s}));
    EXPECT_EQ(LigneOu(lignes, u"pplSolde863"_s, u"Solde créditeur des comptes 863 = 275.00"_s).Page, 2);
    EXPECT_EQ(piece.TotalValeursInactives(), M("375"));
}

// Piece 15 of the demo agency: the stored count equals the cash balance, so the dialog offers "Editer". Only
// a complete print to a printer by a user with full rights on the action marks it; the preparation for the
// complete edition never does. The dialog stays open after printing.
class PVCaisseImprime : public ImpressionAgence {};

TEST_F(PVCaisseImprime, MarquageSelonLeNiveauEtLImprimante) {
    struct Cas {
        const char* nom;
        int utilisateur; // 1 ADMIN, full rights; 2 LECTEUR, read-only
        bool apercu;
        bool imprimer;
        TEtat issue;
        const char* editee;
    };
    const Cas cas[] = {
        {"préparation de l'édition complète", 1, false, false, TEtat::Imprime, "N"},
        {"aperçu refermé", 1, true, false, TEtat::Imprime, "N"},
        {"impression annulée", 1, true, true, TEtat::Annule, "N"},
        {"lecteur", 2, true, true, TEtat::Imprime, "N"},
        {"droits complets", 1, true, true, TEtat::Imprime, "O"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Preparer(c.utilisateur, c.issue);
        EnregistreurMessages messages;
        TdmPVCaisse piece;
        const bool imprimer = c.imprimer;
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        EXPECT_TRUE(piece.Initialiser(c.apercu));
        QApplication::processEvents();
        EXPECT_EQ(*vu, c.apercu);
        EXPECT_EQ(Editee(u"15"_s), QString::fromLatin1(c.editee));
        EXPECT_FALSE(dmMain->EnTransaction());
        EXPECT_TRUE(messages.messages().isEmpty());
        if (c.imprimer && c.issue == TEtat::Imprime) {
            ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
            EXPECT_EQ(imprimante.imprimante().travaux.first().nomDocument, u"VZ-Piece 15"_s);
            EXPECT_EQ(imprimante.imprimante().travaux.first().pages, 2);
        }
    }

    // From the dialog: the demo's count balances; printing keeps the dialog open.
    f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
    imprimante.imprimante().reponse = {TEtat::Imprime, {}};
    utilisateur = std::make_unique<TUser>(1, u"ESSAI"_s, QString());
    utilisateur->ChargerDroits();
    UtilisateurCourant = utilisateur.get();
    EnregistreurMessages messages;
    TfrmVisuPVdeCaisse dialogue;
    dialogue.Droit = fmReadWrite;
    dialogue.setFormAcces(fmStandard);
    dialogue.AppliquerFormAcces();
    dialogue.initialiser();
    EXPECT_EQ(dialogue.cedTotalSaisi->GetValue(), dialogue.CedSoldeCpt->GetValue());
    EXPECT_EQ(dialogue.sgValeursActives->RowCount(), 3);
    ASSERT_TRUE(dialogue.btEditer->isEnabled());
    const auto vu = PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, u"btImprimer"_s); });
    dialogue.btEditer->click();
    EXPECT_TRUE(*vu);
    EXPECT_EQ(dialogue.ModalResult(), mrNone);
    EXPECT_EQ(Editee(u"15"_s), u"O"_s);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A count that no longer balances (another movement of the cash since it was saved) cannot be printed:
// message 511.
TEST_F(PVCaisseImprime, UnComptageDesequilibreNeSImprimePas) {
    f.Entrer(u"0690001A"_s);
    EnregistreurMessages messages;
    TfrmVisuPVdeCaisse dialogue;
    dialogue.Droit = fmReadWrite;
    dialogue.setFormAcces(fmStandard);
    dialogue.AppliquerFormAcces();
    dialogue.initialiser();
    ASSERT_TRUE(dialogue.btEditer->isEnabled());
    const ModificationTemporaire compte(u"UPDATE PVCAISSE SET NOMBRE = NOMBRE + 1 WHERE NUMERAIRE_ID = 15"
                                        u" AND ETABLISSEMENT_ID = '0690001A'"_s,
                                        u"UPDATE PVCAISSE SET NOMBRE = NOMBRE - 1 WHERE NUMERAIRE_ID = 15"
                                        u" AND ETABLISSEMENT_ID = '0690001A'"_s);
    dialogue.btEditer->click();
    EXPECT_EQ(messages.textes(), QStringList{u"Impossible d'éditer le PV de caisse car le numéraire saisi ne "
                                             u"correspond pas au solde du compte caisse."_s});
    EXPECT_EQ(dialogue.ModalResult(), mrNone);
}

} // namespace
