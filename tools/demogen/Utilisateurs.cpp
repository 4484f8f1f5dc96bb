#include "Annee.h"
#include "Familles.h"

#include <set>

namespace {

// Menu lines of the installation data: 401 to 454 are this application's actions (module 4),
// 201-202 and 301-302 lines of the budget and general-accounting applications.
constexpr int PremiereLigne = 401;
constexpr int DerniereLigne = 454;
const int LignesAutresModules[] = {201, 202, 301, 302};

// Actions left out of the restricted profile: the closing entries, the academic upload, the
// application settings and the exit-balance transfer (lines 404, 405, 427, 430, 453).
const std::set<int> ActionsMasquees = {404, 405, 427, 430, 453};

struct Profil {
    int id;
    const char* libelle;
    const char* special;
};

const Profil Profils[] = {
    {1, "Administrateur", "O"},
    {2, "Consultation", "N"},
    {3, "Agent comptable sans clôture", "N"},
    {4, "Ordonnateur (comptabilité budgétaire)", "N"},
};

// Demo users: their passwords are demo data, printed by db/demo-logins.
struct Utilisateur {
    int id;
    const char* nom;
    const char* motDePasse;
    int profil;
};

const Utilisateur Utilisateurs[] = {
    {1, "ADMIN", "admin2016", 1},
    {2, "LECTEUR", "lecture", 2},
    {3, "COMPTABLE", "compta", 3},
    {4, "ORDONNATEUR", "ordo", 4},
};

} // namespace

void genererUtilisateurs(Annee& annee) {
    Sortie& sortie = annee.sortie;
    const QString base = Annee::baseAnnuelle();
    Table& profils =
        sortie.table(base, QStringLiteral("PROFILS"),
                     {QStringLiteral("PROFIL_ID"), QStringLiteral("LIBELLE"), QStringLiteral("SPECIAL")});
    for (const Profil& p : Profils)
        profils.ligne({p.id, p.libelle, p.special});

    Table& droits = sortie.table(
        base, QStringLiteral("DONNE_ACCES"),
        {QStringLiteral("PROFIL_ID"), QStringLiteral("LIGNE_MENU_ID"), QStringLiteral("NIVEAU_ACCES")});
    for (int ligne = PremiereLigne; ligne <= DerniereLigne; ++ligne) {
        droits.ligne({1, ligne, 1});
        droits.ligne({2, ligne, 0});
        if (ActionsMasquees.count(ligne) == 0)
            droits.ligne({3, ligne, 1});
    }
    for (int ligne : LignesAutresModules) {
        droits.ligne({1, ligne, 1});
        droits.ligne({4, ligne, 1});
    }

    Table& utilisateurs = sortie.table(
        base, QStringLiteral("UTILISATEURS"),
        {QStringLiteral("UTILISATEUR_ID"), QStringLiteral("NOM"), QStringLiteral("MOT_DE_PASSE")});
    Table& accede = sortie.table(
        base, QStringLiteral("ACCEDE"),
        {QStringLiteral("UTILISATEUR_ID"), QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("PROFIL_ID")});
    for (const Utilisateur& u : Utilisateurs) {
        utilisateurs.ligne({u.id, u.nom, u.motDePasse});
        for (const Etablissement& e : annee.etablissements)
            accede.ligne({u.id, e.id, u.profil});
    }

    // No service hand-over is in progress.
    sortie
        .table(base, QStringLiteral("PASSATIONS"),
               {QStringLiteral("PASSATION_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                QStringLiteral("PASS_GRP_TERM")})
        .ligne({annee.nouvelId(), annee.agence().id, "O"});
}
