#pragma once

#include "Rapport.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TdmTavoModIB;

// One amount cell of a totals line: a field of the record shown or summed over the group, or a label
// that the document fills (empty when it does not).
struct TCelluleMontant {
    enum class Genre { Libre, Donnee, Somme };
    QString Nom;
    Genre Type = Genre::Libre;
    QString Champ;

    static TCelluleMontant Libre(const QString& nom) { return {nom, Genre::Libre, {}}; }
    static TCelluleMontant Donnee(const QString& nom, const QString& champ) {
        return {nom, Genre::Donnee, champ};
    }
    static TCelluleMontant Somme(const QString& nom, const QString& champ) {
        return {nom, Genre::Somme, champ};
    }
};

// The five amount columns of a line: gross, refunds or cancellations, net, credits or forecasts, and the
// last situation column.
using TCellulesMontants = std::array<TCelluleMontant, 5>;

// What tells the report of one development (charges, products) from the other: texts, fields, the cells
// of each totals line and the document's handlers that fill its labels.
struct TModeleRapportDeveloppement {
    QString NomDocument; // "VZ-Piece 3"
    QString Titre;
    QString NumeroPiece;
    QString TitreNumeros;
    QString TitreIntitules;
    QString TitreMontants;      // over the three amount columns
    QString TitreSituation;     // over the two situation columns
    QStringList TitresColonnes; // the five amount columns
    QString ChampCode;          // the service code's field
    QString TitrePremiereSection;
    QString TitreDeuxiemeSection;
    QString LibelleExtourne; // "Opérations sur crédits d'extourne"
    QString CodeSansEntete;  // a service code printed without its header and footer ("ZD")
    // The fields of a detail line: the year's three amounts, then the extourne gross amount; the line is
    // hidden when every field of ChampsNuls is 0.
    std::array<QString, 3> ChampsAnnee;
    QString ChampExtourne;
    QStringList ChampsNuls;

    TCellulesMontants PiedService;
    TCellulesMontants PiedServiceExt;
    QString TitrePiedSection;
    TCellulesMontants PiedSection;
    TCellulesMontants PiedSectionExt;
    QString TitreSommaire;
    TCellulesMontants Sommaire;
    TCellulesMontants SommaireExt;

    // Fill the labels of the service footer (the service of the current record), of the first section's
    // footer and of the summary.
    std::function<void(const TEtatImpression&)> RemplirPiedService;
    std::function<void()> RemplirPiedSection;
    std::function<void()> RemplirSommaire;
};

// The layout of the developments of charges and of products on the module's report (A4 landscape, the
// common header): the column titles under the title on every page; a section per page (types "G" and
// "S" together, "Z" apart) with its title and, when it ends on type "S", the first section's totals;
// a group per service and part with its header, its account lines and its footer; the general totals on a
// page of their own.
void ConstruireRapportDeveloppement(TdmTavoModIB& module, TModeleRapportDeveloppement modele);
