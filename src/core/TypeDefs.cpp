/*
 * Loads the session's establishments and the user's rights from the database, and sets the copying
 * rule of list items. SelEtablissements runs the ordered list query, RemplirListe makes one
 * TEtablissement per row, and Charger fills it with its joined labels, its main budget and its
 * Ordanel. ChargerDepuisLurv needs the Id that Charger sets, and ChargerDroits reads the Id of
 * EtablissementCourant, so both depend on an earlier load. Most reads go through Lire, on the main
 * connection, and raise on failure; some callers catch that and fall back to empty values.
 */
#include "TypeDefs.h"

#include "ChampsRequete.h"
#include "Exceptions.h"
#include "MessageKelm.h"
#include "ModeleModule.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// A query on the session's main connection, run; a server error (or no connection) raises.
QSqlQuery Lire(const QString& sql, const TParametresSql& parametres) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(requete, sql, parametres);
    return requete;
}

// Looks up one value in the "NAME=value" entries that ListeResultats makes. The sign is part of
// the prefix, so "LIBELLE" does not match "LIBELLE_ABREGE=..."; for "LIBELLE=Culture" the value
// starts at 7 + 1 = 8 and reads "Culture". A name that is not in the list gives an empty text.
QString ValeurNommee(const QStringList& liste, const QString& nom) {
    for (const QString& item : liste) {
        if (item.startsWith(nom + QLatin1Char('=')))
            return item.mid(nom.size() + 1);
    }
    return {};
}

} // namespace

// --- TOrdanel

void TOrdanel::Charger(const QString& etablissementId) {
    QSqlQuery requete = Lire(
        QStringLiteral("SELECT ORDANEL_ID, CONTROLE, SOLDE6_7, SOLDE_MANUEL, DATE_INVENTAIRE, "
                       "DERNIER_NUMERO_ORDRE_REVERSEMEN, DERNIER_NUMERO_ECRITURE_INA, DERNIER_NUMERO_MANDAT, "
                       "DERNIER_NUMERO_ORDRE_ANNUL_RECE, DERNIER_NUMERO_ECRITURE_GEN, DERNIER_REJET, "
                       "DERNIER_NUMERO_ORDRE_RECETTE, DERNIER_NUMERO_CERTIF_REIMP, DERNIER_NUMERO_DBM, "
                       "DERNIER_NUMERO_DO FROM ORDANELS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), etablissementId}});
    *this = TOrdanel();
    // The reset just above stands between the query and the fetch. A query that fails leaves the
    // old values, while an establishment without a row in ORDANELS ends with those of a new
    // TOrdanel instead of keeping another establishment's numbers.
    if (!TdmModeleModule::Suivant(requete))
        return;
    m_id = EntierChamp(requete, "ORDANEL_ID", 0);
    m_controle = ChampEgalO(requete, "CONTROLE");
    m_solde67 = ChampEgalO(requete, "SOLDE6_7");
    m_soldeManuel = ChampEgalO(requete, "SOLDE_MANUEL");
    m_dateInventaire = requete.value(QStringLiteral("DATE_INVENTAIRE")).toDate();
    // The field names must repeat the SELECT's spelling, shortened endings included: REVERSEMEN
    // here, ANNUL_RECE further down.
    m_dernierNumeroOrdreReversement = EntierChamp(requete, "DERNIER_NUMERO_ORDRE_REVERSEMEN", 0);
    m_dernierNumeroEcritureIna = EntierChamp(requete, "DERNIER_NUMERO_ECRITURE_INA", 0);
    m_dernierNumeroMandat = EntierChamp(requete, "DERNIER_NUMERO_MANDAT", 0);
    m_dernierNumeroOrdreAnnulRecette = EntierChamp(requete, "DERNIER_NUMERO_ORDRE_ANNUL_RECE", 0);
    m_dernierNumeroEcritureGen = EntierChamp(requete, "DERNIER_NUMERO_ECRITURE_GEN", 0);
    m_dernierRejet = EntierChamp(requete, "DERNIER_REJET", 0);
    m_dernierNumeroOrdreRecette = EntierChamp(requete, "DERNIER_NUMERO_ORDRE_RECETTE", 0);
    m_dernierNumeroCertifReimp = EntierChamp(requete, "DERNIER_NUMERO_CERTIF_REIMP", 0);
    m_dernierNumeroDBM = EntierChamp(requete, "DERNIER_NUMERO_DBM", 0);
    m_dernierNumeroDO = EntierChamp(requete, "DERNIER_NUMERO_DO", 0);
}

// --- TEtablissement

TEtablissement::TEtablissement(TAfficheurEtablissement barreEtat) : BarreEtat(std::move(barreEtat)) {}

// Charger calls this for a blank identifier, with the Id left as it was, and at the end of a
// complete load, but not when the establishment is not found.
void TEtablissement::Afficher() const {
    if (BarreEtat)
        BarreEtat(Id);
}

// Shared by Charger and ChargerDepuisLurv, whose two SELECTs must both offer every column read
// here under the same alias; a field added here has to be added to both. Each field is overwritten
// without regard to its old value, so a second call replaces the whole set and merges nothing.
void TEtablissement::ChargerCoordonnees(const QSqlQuery& requete) {
    Gestionnaire = TexteChamp(requete, "GESTIONNAIRE");
    LibelleComptable = TexteChamp(requete, "LIBELLE_COMPTABLE");
    Domiciliation = TexteChamp(requete, "DOMICILIATION");
    Rib = TexteChamp(requete, "RIB");
    Adresse1 = TexteChamp(requete, "ADRESSE1");
    Adresse2 = TexteChamp(requete, "ADRESSE2");
    CodePostal = TexteChamp(requete, "CODE_POSTAL");
    Ville = TexteChamp(requete, "VILLE");
    Telephone = TexteChamp(requete, "TELEPHONE");
    Telecopie = TexteChamp(requete, "TELECOPIE");
    Email = TexteChamp(requete, "EMAIL");
    AcademieId = DroiteSansBlancs(TexteChamp(requete, "ACADEMIE_ID"));
    LibAcademie = TexteChamp(requete, "LIB_ACADEMIE");
    CollectiviteId = EntierChamp(requete, "COLLECTIVITE_ID", -1);
    Collectivite = TexteChamp(requete, "COLLECTIVITE");
    LibCollectivite = TexteChamp(requete, "LIB_COLLECTIVITE");
    RegionId = EntierChamp(requete, "REGION_ID", -1);
    LibRegion = TexteChamp(requete, "LIB_REGION");
    DepartementId = DroiteSansBlancs(TexteChamp(requete, "DEPARTEMENT_ID"));
    LibDepartement = TexteChamp(requete, "LIB_DEPARTEMENT");
}

// The fields change only after the row has been fetched, so a failed query or an unknown
// identifier leaves the object as it was. Past that point the steps depend on one another: the
// main budget and the Ordanel are looked up from fields filled just before. An error raised by the
// Ordanel goes up to the caller with the new identity already in place.
void TEtablissement::Charger(const QString& identifiant) {
    if (identifiant.trimmed().isEmpty()) {
        Afficher();
        return;
    }
    // The outer joins keep the establishment's row when a ministry, academy or main budget is
    // absent. Region and department are reached through the collectivity, so without one both are
    // NULL.
    QSqlQuery requete = Lire(
        QStringLiteral(
            "SELECT E.ETABLISSEMENT_ID, E.AGENCE_ID, E.PATRONYME, E.PATRONYME_ABREGE, E.GESTIONNAIRE, "
            "E.CHEF_ETABLISSEMENT, E.COMPTABLE, E.LIBELLE_COMPTABLE, E.DOMICILIATION, E.RIB, E.ADRESSE1, "
            "E.ADRESSE2, E.CODE_POSTAL, E.VILLE, E.TELEPHONE, E.TELECOPIE, E.EMAIL, E.NB_FACTURES, "
            "E.COMPTA_GENE, E.COMPTA_BUD, E.COMPTE_DIVERSES_DEP, E.COMPTE_MENUES_DEP, E.COMPTE_SACD, "
            "E.ENCAISSEMENTS, E.MINISTERE_ID, M.LIBELLE AS LIB_MINISTERE, M.LIBELLE_ABREGE AS "
            "ABREGE_MINISTERE, "
            "E.ACADEMIE_ID, A.LIBELLE AS LIB_ACADEMIE, E.COLLECTIVITE_ID, C.COLLECTIVITE, "
            "C.LIBELLE AS LIB_COLLECTIVITE, R.REGION_ID, R.LIBELLE AS LIB_REGION, D.DEPARTEMENT_ID, "
            "D.LIBELLE AS LIB_DEPARTEMENT, E.LETTRE_ENCAISSEMENTS, E.TYPE_STRUCTURE, "
            "SP.SUPPORT_ID AS BUDGET_PRINCIPAL, E.SIRET, E.TAVON, E.TELEPAIEMENT "
            "FROM ETABLISSEMENTS E "
            "LEFT JOIN MINISTERE M ON E.MINISTERE_ID = M.MINISTERE_ID "
            "LEFT JOIN ACADEMIES A ON E.ACADEMIE_ID = A.ACADEMIE_ID "
            "LEFT JOIN COLLECTIVITES C ON E.COLLECTIVITE_ID = C.COLLECTIVITE_ID "
            "LEFT JOIN REGIONS R ON C.REGION_ID = R.REGION_ID "
            "LEFT JOIN DEPARTEMENTS D ON C.DEPARTEMENT_ID = D.DEPARTEMENT_ID "
            "LEFT JOIN SACD_SUPPORTS SP ON SP.SACD_ID = E.ETABLISSEMENT_ID "
            "WHERE E.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), identifiant}});
    // An unknown identifier is reported to the user and not raised, so the caller gets no sign of
    // it; RemplirListe, for one, still adds the element to the list.
    if (!TdmModeleModule::Suivant(requete)) {
        AfficherMessage(QStringLiteral("L'établissement \"") + identifiant +
                            QStringLiteral("\" est introuvable !"),
                        mtCustom, mbOK);
        return;
    }
    Id = DroiteSansBlancs(TexteChamp(requete, "ETABLISSEMENT_ID"));
    AgenceId = DroiteSansBlancs(TexteChamp(requete, "AGENCE_ID"));
    Patronyme = TexteChamp(requete, "PATRONYME");
    PatronymeAbrege = TexteChamp(requete, "PATRONYME_ABREGE");
    ChefEtablissement = TexteChamp(requete, "CHEF_ETABLISSEMENT");
    Comptable = TexteChamp(requete, "COMPTABLE");
    NbFactures = EntierChamp(requete, "NB_FACTURES", 0);
    ComptaGene = CaractereChamp(requete, "COMPTA_GENE");
    ComptaBud = CaractereChamp(requete, "COMPTA_BUD");
    CompteDiversesDep = EntierChamp(requete, "COMPTE_DIVERSES_DEP", 0);
    CompteMenuesDep = EntierChamp(requete, "COMPTE_MENUES_DEP", 0);
    CompteSacd = EntierChamp(requete, "COMPTE_SACD", 0);
    Encaissements = CaractereChamp(requete, "ENCAISSEMENTS");
    // The value -1 is the one tested further down to recognise an establishment without ministry.
    MinistereId = EntierChamp(requete, "MINISTERE_ID", -1);
    LibMinistere = TexteChamp(requete, "LIB_MINISTERE");
    AbregeMinistere = TexteChamp(requete, "ABREGE_MINISTERE");
    ChargerCoordonnees(requete);
    LettreEncaissements = DroiteSansBlancs(TexteChamp(requete, "LETTRE_ENCAISSEMENTS"));
    TypeStructure = EntierChamp(requete, "TYPE_STRUCTURE", 0);
    BudgetPrincipal = DroiteSansBlancs(TexteChamp(requete, "BUDGET_PRINCIPAL"));
    Siret = TexteChamp(requete, "SIRET");
    Tavon = ChampEgalO(requete, "TAVON");
    Telepaiement = ChampEgalO(requete, "TELEPAIEMENT");
    // Reads BudgetPrincipal, so it must follow the assignment above.
    ChargerBudgetPrincipal();
    // Uses the Id as just read from the row, not the identifier passed in.
    Ordanel.Charger(Id);

    // An establishment without ministry shows its agency's.
    if (MinistereId == -1 && !AgenceId.isEmpty() && AgenceId != identifiant) {
        // Two columns make ListeResultats answer named entries of the first row. If the agency has
        // no ministry either, the list is empty and so are both labels. Only the labels are
        // borrowed: MinistereId stays -1. An agency, whose AgenceId is its own identifier, does
        // not ask itself again.
        const auto ministere = TdmModeleModule::ListeResultats(
            QStringLiteral(
                "SELECT M.LIBELLE, M.LIBELLE_ABREGE FROM ETABLISSEMENTS E "
                "JOIN MINISTERE M ON E.MINISTERE_ID = M.MINISTERE_ID WHERE E.ETABLISSEMENT_ID = :AGENCE_ID"),
            {{QStringLiteral(":AGENCE_ID"), AgenceId}});
        LibMinistere = ministere ? ValeurNommee(*ministere, QStringLiteral("LIBELLE")) : QString();
        AbregeMinistere = ministere ? ValeurNommee(*ministere, QStringLiteral("LIBELLE_ABREGE")) : QString();
    }
    Afficher();
}

// Both texts are emptied first, so that reloading the object with an establishment that has no
// main budget does not keep the former one's name and town.
void TEtablissement::ChargerBudgetPrincipal() {
    PatronymeBudgetPrincipal.clear();
    VilleBudgetPrincipal.clear();
    if (BudgetPrincipal.isEmpty())
        return;
    try {
        QSqlQuery requete = Lire(QStringLiteral("SELECT PATRONYME, CODE_POSTAL, VILLE FROM ETABLISSEMENTS "
                                                "WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                                 {{QStringLiteral(":ETABLISSEMENT_ID"), BudgetPrincipal}});
        if (TdmModeleModule::Suivant(requete)) {
            PatronymeBudgetPrincipal = TexteChamp(requete, "PATRONYME");
            // Postal code and town are joined by one blank, "35000" and "Rennes" giving "35000
            // Rennes"; when both are empty the text is that single blank, not an empty one.
            VilleBudgetPrincipal =
                TexteChamp(requete, "CODE_POSTAL") + QLatin1Char(' ') + TexteChamp(requete, "VILLE");
        }
    } catch (const Exception&) {
        // The header of an annex budget then shows no main budget; nothing else depends on it.
    }
}

// Replaces the coordinates of an establishment already loaded with those of the imported database.
// It makes its own query because Lire is tied to the main connection. Without dmMain the query
// gets an invalid connection and Executer raises.
void TEtablissement::ChargerDepuisLurv() {
    QSqlQuery requete(dmMain ? dmMain->MyDatabaseTavo() : QSqlDatabase());
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT E.ACADEMIE_ID, A.LIBELLE AS LIB_ACADEMIE, E.COLLECTIVITE_ID, E.GESTIONNAIRE, "
            "E.LIBELLE_COMPTABLE, E.DOMICILIATION, E.RIB, E.ADRESSE1, E.ADRESSE2, E.CODE_POSTAL, "
            "E.VILLE, E.TELEPHONE, E.TELECOPIE, E.EMAIL, C.COLLECTIVITE, C.LIBELLE AS LIB_COLLECTIVITE, "
            "R.REGION_ID, R.LIBELLE AS LIB_REGION, D.DEPARTEMENT_ID, D.LIBELLE AS LIB_DEPARTEMENT, "
            "E.SIRET FROM ETABLISSEMENTS E "
            "LEFT JOIN COLLECTIVITES C ON E.COLLECTIVITE_ID = C.COLLECTIVITE_ID "
            "LEFT JOIN REGIONS R ON C.REGION_ID = R.REGION_ID "
            "LEFT JOIN DEPARTEMENTS D ON C.DEPARTEMENT_ID = D.DEPARTEMENT_ID "
            "LEFT JOIN ACADEMIES A ON E.ACADEMIE_ID = A.ACADEMIE_ID "
            "WHERE E.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), Id}});
    // Without a row in the imported database, the identity read from this database stays.
    if (!TdmModeleModule::Suivant(requete))
        return;
    // Takes the imported row as a whole: a field that is empty there also empties the one held
    // here.
    ChargerCoordonnees(requete);
    // The accounting agent is the agency's, whatever the imported database says.
    if (ListeEtablissements && ListeEtablissements->Agence())
        Comptable = ListeEtablissements->Agence()->Comptable;
    // Unlike the coordinates, the imported SIRET only fills a gap; a number already read from the
    // main database is kept.
    const QString siret = TexteChamp(requete, "SIRET");
    if (Siret.isEmpty() && !siret.isEmpty())
        Siret = siret;
}

// --- TEtablissements

void TEtablissements::SelEtablissements() {
    // RANG puts the establishments that are their own agency first and the others with COMPTA_GENE
    // 'O' after them, each group by identifier. With agency "B" and establishments "A" and "C",
    // the list reads B, A, C.
    try {
        QSqlQuery requete =
            Lire(QStringLiteral("SELECT ETABLISSEMENT_ID, PATRONYME, 1 AS RANG FROM ETABLISSEMENTS "
                                "WHERE ETABLISSEMENT_ID = AGENCE_ID "
                                "UNION SELECT ETABLISSEMENT_ID, PATRONYME, 2 AS RANG FROM ETABLISSEMENTS "
                                "WHERE ETABLISSEMENT_ID <> AGENCE_ID AND COMPTA_GENE = 'O' "
                                "ORDER BY 3, 1"),
                 {});
        RemplirListe(requete);
    } catch (const Exception& erreur) {
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgError(
                QStringLiteral("VZAL : Erreur lors de la sélection des établissements"),
                erreur.Message() + QStringLiteral(" TdmMain.SelEtablissements"));
        // Raises the same exception again, with its type intact, after logging it. Elements added
        // before the failure stay in the list.
        throw;
    }
}

// Appends to m_elements in the order of the rows, which the query has sorted, and does not empty
// the list first. Only the first column is used: Charger reads the name and the rest again, with
// several queries for each establishment.
void TEtablissements::RemplirListe(QSqlQuery& requete) {
    while (TdmModeleModule::Suivant(requete)) {
        auto etablissement = std::make_unique<TEtablissement>();
        etablissement->Charger(requete.value(0).toString());
        m_elements.push_back(std::move(etablissement));
    }
}

// --- TUser

TUser::TUser(int id, const QString& nom, const QString& motDePasse)
    : m_id(id), m_nom(nom), m_motDePasse(motDePasse) {}

// Works in two steps: the user's profile for the current establishment, then the access levels of
// that profile. The rights thus hold for one establishment and must be loaded again when
// EtablissementCourant changes. A database error is not passed on; it leaves the user without
// profile or rights.
void TUser::ChargerDroits() {
    try {
        const QString etablissement = EtablissementCourant ? EtablissementCourant->Id : QString();
        QSqlQuery profil =
            Lire(QStringLiteral("SELECT A.PROFIL_ID, UPPER(P.SPECIAL) AS SPECIAL FROM ACCEDE A "
                                "JOIN PROFILS P ON A.PROFIL_ID = P.PROFIL_ID "
                                "WHERE A.UTILISATEUR_ID = :UTILISATEUR_ID "
                                "AND A.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                 {{QStringLiteral(":UTILISATEUR_ID"), m_id},
                  {QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
        // Reset before the fetch, so a user with no profile in this establishment does not keep
        // the one of the establishment before.
        m_profilId = -1;
        m_special = false;
        if (TdmModeleModule::Suivant(profil)) {
            m_profilId = profil.value(0).toInt();
            // The query puts SPECIAL in capitals, so a stored "o" counts as well.
            m_special = TexteChamp(profil, "SPECIAL") == QLatin1String("O");
        }
        // Also run when no profile was found, with -1 as the profile.
        QSqlQuery droits = Lire(QStringLiteral("SELECT LM.NAME, DA.NIVEAU_ACCES FROM DONNE_ACCES DA "
                                               "JOIN LIGNES_MENUS LM ON DA.LIGNE_MENU_ID = LM.LIGNE_MENU_ID "
                                               "WHERE DA.PROFIL_ID = :PROFIL_ID AND LM.MODULE_ID = 4"),
                                {{QStringLiteral(":PROFIL_ID"), m_profilId}});
        m_droits.clear();
        while (TdmModeleModule::Suivant(droits))
            m_droits.append({droits.value(0).toString(), droits.value(1).toInt()});
    } catch (const Exception&) {
        // Every action then reads as read-only.
        m_profilId = -1;
        // A fetch may fail after some rights were added; the partial list is dropped with the
        // profile, so that no action keeps a level from an unfinished load.
        m_droits.clear();
        m_special = false;
    }
}

// The first entry whose name matches decides, whatever the letter case; a later entry of the same
// name is not looked at. Level 0 gives fmReadOnly, 1 gives fmReadWrite and another number, such as
// 2, gives fmNone. m_special plays no part here, so a caller that cares about it must test it
// separately.
TFormMode TUser::NiveauAcces(const QString& action) const {
    for (const auto& [nom, niveau] : m_droits) {
        if (nom.compare(action, Qt::CaseInsensitive) != 0)
            continue;
        switch (niveau) {
        case 0:
            return fmReadOnly;
        case 1:
            return fmReadWrite;
        default:
            return fmNone;
        }
    }
    // An action without an entry is read-only, not refused: fmNone needs an entry with its own
    // level.
    return fmReadOnly;
}

// --- TItem, TItemUpdatable

void TItem::Assign(const TItem&) {
    // The end of the line for a copy between unlike items: a derived Assign that does not
    // recognise its source comes here, and the call raises whatever it is given.
    throw EConvertError(QStringLiteral("Impossible de copier un élément de liste de nature différente."));
}

// Copies the modified mark alone, from a source that is itself a TItemUpdatable or derives from
// it. Other data of a derived class has to be copied by that class.
void TItemUpdatable::Assign(const TItem& source) {
    if (const auto* autre = dynamic_cast<const TItemUpdatable*>(&source)) {
        m_modified = autre->m_modified;
        return;
    }
    // The class name is needed: a plain Assign(source) would call this method again without end.
    TItem::Assign(source);
}
