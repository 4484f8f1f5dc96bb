#include "UdmTavoModIB.h"

#include "MessageKelm.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UdmTavoModIBSql.h"

#include <functional>
#include <vector>

using namespace CalculsSql;

namespace {

TParametresSql ParametresEtablissement() {
    return {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}};
}

} // namespace

int TdmTavoModIB::MaxValeur(TMaxValeur valeur) {
    // The closing entries of this application are not new entries; an entry without origin is one.
    const QString horsCloture = QStringLiteral(" AND (ORIGINE IS NULL OR ORIGINE <> 'VZ')");
    QString sql;
    bool budget = false;
    switch (valeur) {
    case TMaxValeur::NumeroEcritureGenerale:
        sql = QStringLiteral("SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES"
                             " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND VALEURS = 'G'") +
              horsCloture;
        break;
    case TMaxValeur::NumeroEcritureInactive:
        sql = QStringLiteral("SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES"
                             " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND VALEURS = 'I'") +
              horsCloture;
        break;
    case TMaxValeur::NumeroEcriture:
        sql = QStringLiteral(
            "SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
        break;
    case TMaxValeur::NumeroCertificatReimputation:
        sql = QStringLiteral(
            "SELECT MAX(NUMERO) FROM CERTIFICATS_REIMPUTATION WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
        budget = true;
        break;
    case TMaxValeur::NumeroDBM:
        sql = QStringLiteral(
            "SELECT MAX(NUMERO) FROM DBM WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND TYPE <> 'D'");
        budget = true;
        break;
    case TMaxValeur::NumeroDO:
        sql = QStringLiteral(
            "SELECT MAX(NUMERO) FROM DBM WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND TYPE = 'D'");
        budget = true;
        break;
    }
    QSqlQuery requete;
    AffecterConnexion(requete, !budget);
    TdmModeleModule::Executer(requete, sql, ParametresEtablissement());
    return PremierEntier(requete);
}

namespace {

// The highest number of a kind of budget order issued by the establishment; a failure is logged before
// it goes on to the caller.
int MaxNumeroBudget(const TdmTavoModIB& module, const QString& sql, const QString& message,
                    const QString& methode) {
    try {
        const auto requete = module.OuvrirRequeteBudget(sql, ParametresEtablissement());
        return PremierEntier(*requete);
    } catch (const std::exception& erreur) {
        JournaliserErreur(message, TexteErreur(erreur) + QStringLiteral(" TdmMain.") + methode);
        throw;
    }
}

QString MaxOrdre(const QString& table) {
    return QStringLiteral("SELECT MAX(ORD.NUMERO) FROM %1 ORD"
                          " JOIN BORDEREAUX BDX ON BDX.BORDEREAU_ID = ORD.BORDEREAU_ID"
                          " AND BDX.ETABLISSEMENT_ID = :ETABLISSEMENT_ID")
        .arg(table);
}

} // namespace

int TdmTavoModIB::selectMaxNumMandats() {
    return MaxNumeroBudget(*this, MaxOrdre(QStringLiteral("MANDATS")),
                           QStringLiteral("VZAL : Erreur à la vérification des nouveaux mandats. "),
                           QStringLiteral("selectMaxNumMandats"));
}

int TdmTavoModIB::selectMaxNumOrdresRecettes() {
    return MaxNumeroBudget(
        *this, MaxOrdre(QStringLiteral("ORDRES_RECETTES")),
        QStringLiteral("VZAL : Erreur à la vérification des nouveaux ordres de recettes. "),
        QStringLiteral("selectMaxNumOrdresRecettes"));
}

int TdmTavoModIB::selectMaxNumOrdresAnnulRecettes() {
    return MaxNumeroBudget(
        *this, MaxOrdre(QStringLiteral("ORDRES_ANNUL_RECETTES")),
        QStringLiteral("VZAL : Erreur à la vérification des nouveux ordres d'annulation de recette. "),
        QStringLiteral("selectMaxNumOrdresAnnulRecettes"));
}

int TdmTavoModIB::selectMaxNumOrdresReversements() {
    return MaxNumeroBudget(
        *this, MaxOrdre(QStringLiteral("ORDRES_REVERSEMENT")),
        QStringLiteral("VZAL : Erreur à la vérification des nouveux ordres de reversement. "),
        QStringLiteral("selectMaxNumOrdresReversements"));
}

int TdmTavoModIB::selectMaxNumRejets() {
    return MaxNumeroBudget(*this,
                           QStringLiteral("SELECT MAX(REJ.REJET_ID) FROM REJETS REJ"
                                          " JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = REJ.RECEPTION_ID"
                                          " AND RCP.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                           QStringLiteral("VZAL : Erreur à la vérification des nouveux rejets. "),
                           QStringLiteral("selectMaxNumRejets"));
}

bool TdmTavoModIB::ControlerNouveauxMouvements() {
    const TOrdanel& ordanel = EtablissementCourant->Ordanel;
    const QString ecritures = QStringLiteral(
        "De nouvelles écritures ont été saisies depuis que le contrôle a été déclaré non bloquant.");
    const QString suite = QStringLiteral(" depuis que le contrôle a été déclaré non bloquant.");
    struct TControle {
        std::function<int()> Actuel;
        int Enregistre;
        QString Message;
    };
    // In this order; the first difference is the only one told.
    const std::vector<TControle> controles{
        {[this] { return MaxValeur(TMaxValeur::NumeroEcritureGenerale); }, ordanel.DernierNumeroEcritureGen(),
         ecritures},
        {[this] { return MaxValeur(TMaxValeur::NumeroEcritureInactive); }, ordanel.DernierNumeroEcritureIna(),
         ecritures},
        {[this] { return selectMaxNumMandats(); }, ordanel.DernierNumeroMandat(),
         QStringLiteral("De nouveaux mandats ont été pris en compte") + suite},
        {[this] { return selectMaxNumOrdresReversements(); }, ordanel.DernierNumeroOrdreReversement(),
         QStringLiteral("De nouveaux ordres de reversement ont été pris en compte") + suite},
        {[this] { return selectMaxNumOrdresRecettes(); }, ordanel.DernierNumeroOrdreRecette(),
         QStringLiteral("De nouveaux ordres de recettes ont été pris en compte") + suite},
        {[this] { return selectMaxNumOrdresAnnulRecettes(); }, ordanel.DernierNumeroOrdreAnnulRecette(),
         QStringLiteral("De nouveaux ordres d'annulation de recettes ont été pris en compte") + suite},
        {[this] { return MaxValeur(TMaxValeur::NumeroCertificatReimputation); },
         ordanel.DernierNumeroCertifReimp(),
         QStringLiteral("De nouveaux certificats de réimputations ont été pris en compte") + suite},
        {[this] { return selectMaxNumRejets(); }, ordanel.DernierRejet(),
         QStringLiteral("De nouveaux rejets ont été pris en compte") + suite},
        {[this] { return MaxValeur(TMaxValeur::NumeroDBM); }, ordanel.DernierNumeroDBM(),
         QStringLiteral("De nouvelles DBM ont été prises en compte") + suite},
        {[this] { return MaxValeur(TMaxValeur::NumeroDO); }, ordanel.DernierNumeroDO(),
         QStringLiteral("De nouvelles DO ont été prises en compte") + suite},
    };
    for (const TControle& controle : controles) {
        if (controle.Actuel() != controle.Enregistre) {
            AfficherMessage(controle.Message, mtWarning, mbOK);
            return false;
        }
    }
    return true;
}

bool TdmTavoModIB::ConstruireConcordance(const QString& etablissement, QList<TConcordance>& lignes) {
    // An annex budget lists the links where it is the annex; any other establishment the links of its
    // annex budgets. One line per link account and annex budget, so that an account shared by two links
    // never counts its lines twice.
    const bool budgetAnnexe = EtablissementCourant->TypeStructure == 3;
    QSqlQuery liens;
    AffecterConnexion(liens, true);
    TdmModeleModule::Executer(
        liens,
        QStringLiteral(
            "SELECT CCG.NUMERO, CCG.LIBELLE, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)), SS.ETABLISSEMENT_ID, CCG.COMPTE_CG_ID,"
            " SS.COMPTE_LIAISON_ID, SS.SACD_ID"
            " FROM SACD_SANS_PJ SS"
            " JOIN ETABLISSEMENTS E ON E.ETABLISSEMENT_ID = SS.SACD_ID AND E.COMPTA_GENE <> 'N'"
            " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = SS.COMPTE_CG_ID OR CCG.COMPTE_CG_ID = "
            "SS.COMPTE_LIAISON_ID"
            " LEFT JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE %1 = :ETABLISSEMENT_ID"
            " GROUP BY CCG.NUMERO, CCG.LIBELLE, SS.ETABLISSEMENT_ID, CCG.COMPTE_CG_ID, SS.COMPTE_LIAISON_ID,"
            " SS.SACD_ID"
            " ORDER BY CCG.NUMERO")
            .arg(budgetAnnexe ? QStringLiteral("SS.SACD_ID") : QStringLiteral("SS.ETABLISSEMENT_ID")),
        {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
    bool coherent = true;
    while (liens.next()) {
        const QString sacd = liens.value(7).toString().trimmed();
        const bool liaison = !liens.value(6).isNull() && liens.value(5).toInt() == liens.value(6).toInt();
        const auto jumeaux = SelectMouvements(TSelectionMouvements::Fonction, sacd,
                                              liaison ? QStringLiteral("LIAET") : QStringLiteral("TRSRV"),
                                              TFiltreOrigine::Toutes());
        const TMouvementsCompte jumeau = jumeaux.isEmpty() ? TMouvementsCompte() : jumeaux.constFirst();

        QSqlQuery etablissementSacd;
        AffecterConnexion(etablissementSacd, true);
        TdmModeleModule::Executer(etablissementSacd,
                                  QStringLiteral("SELECT ETABLISSEMENT_ID, PATRONYME FROM ETABLISSEMENTS"
                                                 " WHERE ETABLISSEMENT_ID = :SACD_ID AND COMPTA_GENE = 'O'"),
                                  {{QStringLiteral(":SACD_ID"), sacd}});
        QString etabJumeau;
        QString patronymeJumeau;
        if (etablissementSacd.next()) {
            etabJumeau = etablissementSacd.value(0).toString().trimmed();
            patronymeJumeau = etablissementSacd.value(1).toString().trimmed();
        }

        TConcordance ligne;
        const QString principal = liens.value(4).toString();
        ligne.SetEtablissement(principal.trimmed());
        ligne.SetCompteSupport(liens.value(0).toString().trimmed());
        ligne.SetLibelleSupport(liens.value(1).toString().trimmed());
        ligne.SetDebitSupport(MontantColonne(liens, 2));
        ligne.SetCreditSupport(MontantColonne(liens, 3));
        ligne.SetSoldeSupport(CalculerSolde(3, ligne.DebitSupport(), ligne.CreditSupport()));
        ligne.SetEtabJumeau(etabJumeau);
        ligne.SetPatronymeJumeau(patronymeJumeau);
        ligne.SetCompteJumeau(jumeau.Numero.trimmed().isEmpty()
                                  ? CompteCorrespondant(principal, etabJumeau, liaison)
                                  : jumeau.Numero.trimmed());
        ligne.SetDebitJumeau(jumeau.Debit);
        ligne.SetCreditJumeau(jumeau.Credit);
        ligne.SetSoldeJumeau(jumeau.Debit - jumeau.Credit);
        ligne.SetCoherent(ligne.SoldeSupport() == -ligne.SoldeJumeau());
        coherent = coherent && ligne.Coherent();
        lignes << ligne;
    }
    return coherent;
}

QString TdmTavoModIB::CompteCorrespondant(const QString& principal, const QString& rattache,
                                          bool parLiaison) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CCG.NUMERO FROM COMPTES_CG CCG"
                       " WHERE CCG.ETABLISSEMENT_ID = :RATTACHE AND EXISTS (SELECT 1 FROM SACD_SANS_PJ SS"
                       " JOIN COMPTES_CG CP ON CP.COMPTE_CG_ID = SS.%1"
                       " WHERE SS.ETABLISSEMENT_ID = :PRINCIPAL AND SS.SACD_ID = CCG.ETABLISSEMENT_ID"
                       " AND CP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID)"
                       " ORDER BY CCG.NUMERO LIMIT 1")
            .arg(parLiaison ? QStringLiteral("COMPTE_LIAISON_ID") : QStringLiteral("COMPTE_CG_ID")),
        {{QStringLiteral(":RATTACHE"), rattache}, {QStringLiteral(":PRINCIPAL"), principal}});
    return requete.next() ? requete.value(0).toString().trimmed() : QString();
}
