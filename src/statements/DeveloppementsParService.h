#pragma once

#include "Montant.h"
#include "UdmAssistChargesProduitsExe.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the developments of charges and of products by service share: the services of the establishment,
// the rows of each service in each block in report order, and the report's layout.

// A budget service of the session establishment.
struct TServiceDev {
    int Id = 0;
    QString Type;    // TYPE_SERVICE, trimmed
    QString Code;    // trimmed
    QString Libelle; // trimmed
    int Ordre = 0;
    QChar Utilisation; // 'D' expenses, 'R' receipts
    Montant Credits;
};

// The section of a service type: "G" for the general and the special services (type "S"), "Z" for any
// other type, the capital operations ("Z", "I"...).
QString SectionService(const QString& type);

// The services of the session establishment by id, read on its budget route.
QHash<int, TServiceDev> LireServicesDev(const TdmTavoModIB& module);

// A service listed in one block: 0 the year's operations, 1 the operations on extourne.
struct TServiceBloc {
    TServiceDev Service;
    int Bloc = 0;
};

// The rows of a development by service: each service of `entrees` once per block it is listed in, by
// section, block, type, order and code (every field set but the amounts, which `remplir` gives); then a
// place-holder (service id -1, no code, no label, no amount) for each block of each section that no
// service fills, so that both blocks of both sections always print.
template <class TDev>
QList<TDev> LignesParService(QList<TServiceBloc> entrees,
                             const std::function<void(TDev&, const TServiceBloc&)>& remplir) {
    const auto cle = [](const QString& section, int bloc) {
        return section + QStringLiteral("-") + QString::number(bloc);
    };
    std::stable_sort(entrees.begin(), entrees.end(), [](const TServiceBloc& a, const TServiceBloc& b) {
        const TServiceDev& x = a.Service;
        const TServiceDev& y = b.Service;
        if (const int c = QString::compare(SectionService(x.Type), SectionService(y.Type)))
            return c < 0;
        if (a.Bloc != b.Bloc)
            return a.Bloc < b.Bloc;
        if (const int c = QString::compare(x.Type, y.Type))
            return c < 0;
        if (x.Ordre != y.Ordre)
            return x.Ordre < y.Ordre;
        return QString::compare(x.Code, y.Code) < 0;
    });
    QList<TDev> lignes;
    for (const QString& section : {QStringLiteral("G"), QStringLiteral("Z")}) {
        for (int bloc : {0, 1}) {
            bool rempli = false;
            for (const TServiceBloc& e : entrees) {
                if (SectionService(e.Service.Type) != section || e.Bloc != bloc)
                    continue;
                TDev ligne;
                ligne.RUPTURE = section;
                ligne.CHAPITRE_ID = e.Service.Id;
                ligne.CODE_SERVICE = cle(section, bloc);
                ligne.*TDev::Code = e.Service.Code;
                ligne.CDLIBCHAP = e.Service.Libelle;
                remplir(ligne, e);
                lignes << ligne;
                rempli = true;
            }
            if (!rempli) {
                TDev place;
                place.RUPTURE = section;
                place.CHAPITRE_ID = -1;
                place.CODE_SERVICE = cle(section, bloc);
                lignes << place;
            }
        }
    }
    return lignes;
}

// One amount column of a development by service: the field shown on the year's rows and totals, and the
// one shown on the extourne rows and totals (empty: nothing there).
struct TColonneParService {
    QString ChampAnnee;
    QString ChampExtourne;
};

// A titled box of the column titles, on the grid of the columns (-2 the code, -1 the label, then the
// amounts) and of three rows of titles.
struct TCaseTitre {
    QString Texte;
    int Colonne;
    int Colonnes;
    int Rangee;
    int Rangees;
};

// What tells the report of the charges by service from that of the products.
struct TModeleParService {
    QString NomDocument; // "VZ-Charges par service"
    QString Titre;
    QString ChampCode; // the service code's field: "CDCHAP", "CDNCHAP"
    std::vector<TColonneParService> Colonnes;
    std::vector<TCaseTitre> Titres;
    QString LibelleExtourne; // "Opérations sur crédits d'extourne"
    QString TitreSommaire;   // "TOTAUX GENERAUX DES CHARGES"
};

// The layout of a development by service on the module's report (A4 landscape, the common header with
// its page number and edition date, without piece number): the column titles under the title on every
// page; a group per section and within it a group per block, whose header gives the section's title and
// the block's; a line per service; the first section's totals at its end, unless an annex budget; the
// general totals at the end. The year's and the extourne totals print once their blocks have printed.
void ConstruireRapportParService(TdmTavoModIB& module, const TModeleParService& modele);

// Once the rows are extracted: binds the `lignes` rows to the report and previews it. A failure is logged
// with the location `lieu` and raised again.
void ImprimerParService(TdmAssistChargesProduitsExe& module, qsizetype lignes, const QString& lieu);
