#include "../report/support/ImprimanteEnregistreuse.h"
#include "BitBtn.h"
#include "CEdit.h"
#include "DetailElemAnalyseFinanciere.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmBilan.h"
#include "UdmElemAnalyseFinanciere.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace UdmElemAnalyseFinanciere;

inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

QStringList Cellules(const TColonne& c) {
    return {c.Annee, c.Fdr, c.JoursFdr, c.Bfdr, c.Tresorerie, c.JoursTresorerie, c.TxChar, c.TxNRec};
}

// Runs `action` on the entry dialog once it is on screen (it must close it); the flag tells whether it
// showed.
std::shared_ptr<bool> PendantLeDialogue(std::function<void(TfrmDetailElemAnalyseFinanciere&)> action) {
    auto vu = std::make_shared<bool>(false);
    QTimer::singleShot(0, [action, vu] {
        if (auto* dialogue =
                dynamic_cast<TfrmDetailElemAnalyseFinanciere*>(QApplication::activeModalWidget())) {
            *vu = true;
            action(*dialogue);
        }
    });
    return vu;
}

class AnalyseFinanciere : public TestAvecBase {
protected:
    void TearDown() override {
        UtilisateurCourant = nullptr;
        BaseAnneeSuivante(u"kelm2017"_s);
    }

    void Utilisateur(int id) {
        utilisateur = std::make_unique<TUser>(id, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
    }
    void BaseAnneeSuivante(const QString& base) {
        f.Installation().EcrireFichier(u"connexion.ini"_s,
                                       "[Base]\nPort=" + TestDatabase::port().toUtf8() + "\nMotDePasse=\"" +
                                           TestDatabase::motDePasse().toUtf8() +
                                           "\"\nBaseAnneeSuivante=" + base.toUtf8() + "\n");
    }
    void Element(const QString& etab, int annee, const char* code, const char* valeur) {
        f.Inserer(u"ELEMENTS_FINANCIERS"_s, {{u"ANNEE"_s, annee},
                                             {u"ETABLISSEMENT_ID"_s, etab},
                                             {u"CODE"_s, QString::fromLatin1(code)},
                                             {u"VALEUR"_s, QString::fromLatin1(valeur)}});
    }
    // "year code value" of the establishment's rows other than CAF-IAF, sorted, in a database.
    std::string Elements(const QString& etab, const QString& base = u"kelm2016"_s) {
        QSqlQuery requete(TestDatabase::administrateur(u"elements"_s, base));
        requete.prepare(u"SELECT CONCAT(ANNEE, ' ', CODE, ' ', VALEUR) FROM ELEMENTS_FINANCIERS"
                        u" WHERE ETABLISSEMENT_ID = :E AND CODE <> 'CAF-IAF' ORDER BY ANNEE, CODE"_s);
        requete.bindValue(u":E"_s, etab);
        EXPECT_TRUE(requete.exec()) << requete.lastError().text().toStdString();
        QStringList lignes;
        while (requete.next())
            lignes << requete.value(0).toString();
        return lignes.join(u'|').toStdString();
    }
    QString Piece14(const QString& etab) {
        return f
            .Valeur(u"SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN ORDANELS O ON O.ORDANEL_ID = EP.ORDANEL_ID"
                    u" JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = '14'"
                    u" WHERE O.ETABLISSEMENT_ID = :E"_s,
                    {{u"E"_s, etab}})
            .toString();
    }

    FixtureComptable f;
    std::unique_ptr<TUser> utilisateur;
};

// Year N is read from the ledger with the balance sheet's definitions: the working capital, its
// requirement and the treasury equal the balance sheet's working-capital page, for the annex budget
// (its classes 6 and 7 balanced by the closing entries) and for the agency (balanced by its accounting).
TEST_F(AnalyseFinanciere, AnneeNCommeLeBilan) {
    for (const QString& etab : {u"0690004D"_s, u"0690001A"_s}) {
        f.Entrer(etab);
        TdmBilan bilan;
        bilan.Initialiser(false);
        const TDocumentRapport pages = bilan.pprDocument.generer();
        const TPageRapport& page = pages.pages.back();
        const auto lu = [&page](const char* nom) {
            const TItemPlace* item = page.premierItem(QString::fromLatin1(nom));
            return item ? item->texte : u"absent"_s;
        };
        TdmElemAnalyseFinanciere analyse;
        ASSERT_TRUE(analyse.Initialiser(false));
        const TColonne& n = analyse.Colonnes()[4];
        EXPECT_EQ(n.Annee, u"Année 2016"_s);
        EXPECT_EQ(n.Fdr, lu("pplFondsDeRoulementN")) << etab.toStdString();
        EXPECT_EQ(n.Bfdr, lu("pplBesoinFondsDeRoulementN")) << etab.toStdString();
        EXPECT_EQ(n.Tresorerie, lu("pplTresorerieN")) << etab.toStdString();

        // The document shows what the columns hold, years N-4 to N from left to right.
        const QList<LigneLue> lignes = LignesDocument(analyse.pprDocument.generer());
        EXPECT_FALSE(LigneOu(lignes, u"pplCellule0_4"_s, u"Année 2016"_s).Textes.isEmpty());
        EXPECT_FALSE(LigneOu(lignes, u"pplCellule0_0"_s, u"Année 2012"_s).Textes.isEmpty());
        EXPECT_FALSE(LigneOu(lignes, u"pplCellule1_4"_s, n.Fdr).Textes.isEmpty());
        EXPECT_FALSE(LigneOu(lignes, u"pplNumPiece"_s, u"14"_s).Textes.isEmpty());
        EXPECT_EQ(analyse.ppmTitre->texte, u"ELEMENTS D'ANALYSE FINANCIERE"_s);
    }
}

// Years N-1 to N-4 from the stored rows, each year from its own values only: a full year, a missing
// year, a year without its requirement (whose treasury is its working capital, not less the requirement
// of the year read before it), a year without charges (no days). Rows of year N, of older years and of
// the self-financing capacity are not read; the entry dialog shows the same values.
TEST_F(AnalyseFinanciere, AnneesAnterieuresStockees) {
    const QString etab = FixtureComptable::NouvelEtablissement();
    f.Etablissement(etab, etab);
    for (const auto& [annee, code, valeur] :
         std::initializer_list<std::tuple<int, const char*, const char*>>{{2015, "FDR", "1000"},
                                                                          {2015, "BFDR", "400"},
                                                                          {2015, "SOLDE60-65", "7200"},
                                                                          {2015, "TXCHAR", "12.3456"},
                                                                          {2015, "TXNREC", "3.5"},
                                                                          {2015, "CAF-IAF", "999"},
                                                                          {2013, "FDR", "500"},
                                                                          {2013, "SOLDE60-65", "3600"},
                                                                          {2012, "FDR", "1000"},
                                                                          {2012, "BFDR", "250"},
                                                                          {2016, "FDR", "77"},
                                                                          {2011, "FDR", "88"}})
        Element(etab, annee, code, valeur);
    f.Entrer(etab);
    TdmElemAnalyseFinanciere analyse;
    ASSERT_TRUE(analyse.Initialiser(false));
    const auto& c = analyse.Colonnes();
    EXPECT_EQ(Cellules(c[3]), (QStringList{u"Année 2015"_s, u"1 000.00"_s, u"50"_s, u"400.00"_s, u"600.00"_s,
                                           u"30"_s, u"12.35"_s, u"3.50"_s}));
    EXPECT_EQ(Cellules(c[2]), (QStringList{u"Année 2014"_s, u"0.00"_s, u"0"_s, u"0.00"_s, u"0.00"_s, u"0"_s,
                                           u"0.00"_s, u"0.00"_s}));
    EXPECT_EQ(Cellules(c[1]), (QStringList{u"Année 2013"_s, u"500.00"_s, u"50"_s, u"0.00"_s, u"500.00"_s,
                                           u"50"_s, u"0.00"_s, u"0.00"_s}));
    EXPECT_EQ(Cellules(c[0]), (QStringList{u"Année 2012"_s, u"1 000.00"_s, u"0"_s, u"250.00"_s, u"750.00"_s,
                                           u"0"_s, u"0.00"_s, u"0.00"_s}));
    // An establishment without ledger: year N at zero.
    EXPECT_EQ(Cellules(c[4]), (QStringList{u"Année 2016"_s, u"0.00"_s, u"0"_s, u"0.00"_s, u"0.00"_s, u"0"_s,
                                           u"0.00"_s, u"0.00"_s}));

    const auto vu = PendantLeDialogue([](TfrmDetailElemAnalyseFinanciere& dialogue) {
        EXPECT_EQ(dialogue.Annees[0]->text(), u"Année 2015"_s);
        EXPECT_EQ(dialogue.Annees[3]->text(), u"Année 2012"_s);
        EXPECT_EQ(dialogue.Montants[0][0]->GetValue(), M("1000"));
        // Shown, and saved again, to the cent.
        EXPECT_EQ(dialogue.Montants[3][0]->GetValue(), M("12.35"));
        EXPECT_EQ(dialogue.Montants[1][2]->GetValue(), M("0"));
        EXPECT_EQ(dialogue.Montants[2][2]->GetValue(), M("3600"));
        EXPECT_TRUE(dialogue.btEditer->isEnabled());
        dialogue.btFermer->click();
        dialogue.reject();
    });
    OuvrirDetailElemAnalyseFinanciere(u"Saisie des éléments d'analyse financière"_s, fmReadWrite);
    EXPECT_TRUE(*vu);
}

// Printed from the dialog: a complete print to a printer at full rights marks the piece, stores year N
// and copies every stored year to the next year's database, where year N becomes N-1; a reader, a preview
// closed or a cancelled print store and copy nothing. The values printed are those of the dialog.
TEST_F(AnalyseFinanciere, ImpressionStockeEtCopie) {
    const QString etab = u"0690004D"_s;
    struct Cas {
        const char* nom;
        int utilisateur;
        bool imprimer;
        TEtat issue;
        bool marque;
    };
    const Cas cas[] = {
        {"aperçu refermé", 1, false, TEtat::Imprime, false},
        {"impression annulée", 1, true, TEtat::Annule, false},
        {"lecteur", 2, true, TEtat::Imprime, false},
        {"droits complets", 1, true, TEtat::Imprime, true},
    };
    TInstallationImprimante imprimante;
    for (const Cas& c : cas) {
        f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
        f.Entrer(etab);
        Utilisateur(c.utilisateur);
        const std::string avant = Elements(etab);
        const std::string suivanteAvant = Elements(etab, u"kelm2017"_s);
        imprimante.imprimante().reponse = {c.issue, {}};
        imprimante.imprimante().travaux.clear();
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        TdmElemAnalyseFinanciere analyse;
        TAnneesAnterieures saisies{};
        saisies[0].Fdr = M("123.45");
        const bool imprimer = c.imprimer;
        QStringList cellules;
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        EXPECT_TRUE(analyse.Initialiser(true, &saisies)) << c.nom;
        EXPECT_TRUE(*vu) << c.nom;
        EXPECT_EQ(analyse.Colonnes()[3].Fdr, u"123.45"_s) << c.nom;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.nom;
        EXPECT_TRUE(messages.messages().isEmpty()) << c.nom;
        EXPECT_TRUE(journal.lignes().isEmpty()) << c.nom;
        EXPECT_EQ(Piece14(etab), c.marque ? u"O"_s : u"N"_s) << c.nom;
        if (!c.marque) {
            EXPECT_EQ(Elements(etab), avant) << c.nom;
            EXPECT_EQ(Elements(etab, u"kelm2017"_s), suivanteAvant) << c.nom;
            continue;
        }
        const TValeursAnnee& n = analyse.AnneeN();
        QStringList attendu{QString::fromStdString(avant)};
        for (const auto& [code, valeur] : {std::pair{"BFDR", n.Bfdr},
                                           {"FDR", n.Fdr},
                                           {"SOLDE60-65", n.Solde6065},
                                           {"TXCHAR", n.TxChar},
                                           {"TXNREC", n.TxNRec}})
            attendu << u"2016 %1 %2"_s.arg(QString::fromLatin1(code), valeur.versTexte());
        EXPECT_EQ(Elements(etab), attendu.join(u'|').toStdString()) << c.nom;
        EXPECT_EQ(Elements(etab, u"kelm2017"_s), Elements(etab)) << c.nom;
        ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
        EXPECT_EQ(imprimante.imprimante().travaux.first().nomDocument, u"VZ-Piece 14"_s);
    }
}

// The dialog stores the twenty values in one transaction: a store that the server refuses half-way is
// told, leaves every stored row as it was and the dialog open with the values typed, "Editer" still off.
TEST_F(AnalyseFinanciere, UnEnregistrementRefuseNeChangeRien) {
    const QString etab = u"0690004D"_s;
    f.Entrer(etab);
    Utilisateur(1);
    const std::string avant = Elements(etab);
    const ModificationTemporaire refus(
        u"CREATE TRIGGER essai_refus_element BEFORE INSERT ON ELEMENTS_FINANCIERS FOR EACH ROW"
        u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Element refuse par le serveur'"_s,
        u"DROP TRIGGER IF EXISTS essai_refus_element"_s);
    EnregistreurMessages messages;
    const auto vu = PendantLeDialogue([](TfrmDetailElemAnalyseFinanciere& dialogue) {
        // Years 2013 to 2015 are stored: the updates pass, the insertion of 2012 is refused.
        dialogue.Montants[0][0]->SetValue(M("5000"));
        emit dialogue.Montants[0][0]->textEdited(dialogue.Montants[0][0]->text());
        EXPECT_FALSE(dialogue.btEditer->isEnabled());
        dialogue.BtAppliquer->click();
        EXPECT_TRUE(dialogue.isVisible());
        EXPECT_FALSE(dialogue.btEditer->isEnabled());
        EXPECT_EQ(dialogue.Montants[0][0]->GetValue(), M("5000"));
        dialogue.reject();
    });
    OuvrirDetailElemAnalyseFinanciere(u"Saisie"_s, fmReadWrite);
    EXPECT_TRUE(*vu);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().texte.contains(u"Element refuse par le serveur"_s));
    EXPECT_EQ(Elements(etab), avant);
    EXPECT_FALSE(dmMain->EnTransaction());
}

// Values that cannot be read are reported and the dialog is not shown: saved as it would stand, it would
// write zeros over the stored values.
TEST_F(AnalyseFinanciere, UnChargementImpossibleNOuvrePasLeDialogue) {
    f.Entrer(u"0690004D"_s);
    const ModificationTemporaire illisible(u"RENAME TABLE ELEMENTS_FINANCIERS TO ESSAI_ELEMENTS"_s,
                                           u"RENAME TABLE ESSAI_ELEMENTS TO ELEMENTS_FINANCIERS"_s);
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    const auto vu = PendantLeDialogue([](TfrmDetailElemAnalyseFinanciere& dialogue) { dialogue.reject(); });
    OuvrirDetailElemAnalyseFinanciere(u"Saisie"_s, fmReadWrite);
    QApplication::processEvents();
    EXPECT_FALSE(*vu);
    EXPECT_EQ(messages.messages().size(), 1);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Emplacement, u"TfrmDetailElemAnalyseFinanciere.init"_s);
    EXPECT_TRUE(
        ligne.Texte.startsWith(u"VZAL : Une erreur est survenue lors de la validation des données."_s));
    EXPECT_FALSE(dmMain->EnTransaction());
}

} // namespace
