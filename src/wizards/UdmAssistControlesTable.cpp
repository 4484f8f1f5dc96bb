// The table of the 22 prior controls: titles, regions of the results list, and the units that fill the
// checks and sections. A new unit of controls adds its include and one line to CreerGroupes.
#include "UdmAssistControles.h"

#include "UGlobals.h"
#include "UdmAssistControles10a15.h"
#include "UdmAssistControles17a20.h"
#include "UdmAssistControles19.h"
#include "UdmAssistControles1a5.h"
#include "UdmAssistControles6a22.h"
#include "UdmAssistControles7a9.h"

namespace {

// One row of the table: a control's titles and the names of its region and of the memo that prints
// its title in the results list. The row's place gives the control's number, so the number is not
// stored.
struct TLigneTable {
    const char* Titre;
    const char* TitreImprime; // nullptr: the title of the table
    // The suffixes of Region and Memo do not follow the control's number: control 3 sits in
    // "ppSR_C9" and control 9 in "ppSR_C6".
    const char* Region;
    const char* Memo;
};

// The order of the rows is the numbering, so a row moved or inserted shifts each control after it.
// More rows than NombreControles do not compile, but fewer do: the last rows would then hold null
// pointers.
const std::array<TLigneTable, TdmAssistControles::NombreControles> Table = {{
    {"1) Contrôle de la balance avec le total du journal des valeurs générales édité et en attente "
     "d'édition : ",
     nullptr, "ppRegionC1", "ppMTitreC1"},
    {"2) Contrôle de la balance avec le total du journal des valeurs inactives édité et en attente "
     "d'édition : ",
     nullptr, "ppRegionC2", "ppMTitreC2"},
    {"3) Contrôle de la balance avec les fiches de comptes éditées et en attente d'édition : ", nullptr,
     "ppSR_C9", "ppMTitreC9"},
    {"4) Contrôle des bilans d'entrée et du bilan d'ouverture pour les valeurs générales : ", nullptr,
     "ppRegionC3", "ppMTitreC3"},
    {"5) Contrôle des bilans d'entrée et du bilan d'ouverture pour les valeurs inactives : ", nullptr,
     "ppRegionC4", "ppMTitreC4"},
    {"6) Contrôle des valeurs inactives : ", nullptr, "ppSR_C20", "ppMTitreC20"},
    {"7) Contrôle de l'affectation du résultat de l'exercice précédent : ", nullptr, "ppRegionC5",
     "ppMTitreC5"},
    {"8) Contrôle de la variation du fonds de roulement : ", nullptr, "ppRegionC7", "ppMTitreC7"},
    {"9) Contrôle de l'exécution du budget première section avec la comptabilité générale : ", nullptr,
     "ppSR_C6", "ppMTitreC6"},
    {"10) Contrôle des dépassements de crédits au niveau du service : ", nullptr, "ppRegionC14",
     "ppMTitreC14"},
    {"11) Contrôle des contributions entre services : ", nullptr, "ppRegionC19", "ppMTitreC19"},
    {"12) Contrôle de cohérence du sens des soldes : ", nullptr, "ppSR_C8", "ppMTitreC8"},
    {"13) Contrôle des ordres de paiements : ", nullptr, "ppSR_C10", "ppMTitreC10"},
    {"14) Concordance comptes 181 - 185 : ", nullptr, "ppSR_C11", "ppMTitreC11"},
    {"15) Contrôle du résultat et de la CAF : ", nullptr, "ppRegionC13", "ppMTitreC13"},
    {"16) Cohérence des dépréciations et amortissement des immobilisations : ",
     "16) Contrôle de cohérence des dépréciations et amortissement des immobilisations : ", "ppSR_C17",
     "ppmTitreC17"},
    {"17) Contrôle des reports à nouveau : ", "17) Contrôle des reports à nouveau", "ppSR_C16",
     "ppmTitreC16"},
    {"18) Contrôle annuel des financements enregistrés au compte de réserves : ", nullptr, "ppRegionC15",
     "ppMTitreC15"},
    {"19) Contrôle de trésorerie : ", nullptr, "ppSR_C12", "ppMTitreC12"},
    {"20) Contrôle des soldes des comptes 13... : ", nullptr, "ppSR_C18", "ppMTitreC18"},
    {"21) Cohérence des variations de stock : ", "21) Cohérence des variations de stock  : ", "ppSR_C21",
     "ppMTitreC21"},
    {"22) Comptes des exercices antérieurs : ", nullptr, "ppSR_C22", "ppMTitreC22"},
}};

// Control 16 has a layout of its own abroad.
constexpr int ControleDepreciations = 16;

// Controls count from 1 and the array from 0: control 16 reads index 15. A number out of range, 0
// included, makes at() throw std::out_of_range.
const TLigneTable& Ligne(int numero) {
    return Table.at(static_cast<size_t>(numero - 1));
}

} // namespace

// The titles hold accented letters and are read as UTF-8; the region and memo names are plain
// ASCII, so Latin-1 is enough for them.
QString TdmAssistControles::TitreControle(int numero) {
    return QString::fromUtf8(Ligne(numero).Titre);
}

// Falls back on the table's title when the row gives no printed one. Controls 16, 17 and 21 have
// their own: 17, for example, prints without the closing " : ".
QString TdmAssistControles::TitreImprime(int numero) {
    const TLigneTable& ligne = Ligne(numero);
    return QString::fromUtf8(ligne.TitreImprime ? ligne.TitreImprime : ligne.Titre);
}

QString TdmAssistControles::NomRegion(int numero) {
    // The abroad region "ppRegionC21E" belongs to control 16, not to control 21, whose region is
    // "ppSR_C21".
    if (numero == ControleDepreciations && CodeMetropole == QLatin1String("E"))
        return QStringLiteral("ppRegionC21E");
    return QString::fromLatin1(Ligne(numero).Region);
}

// Tests the same condition as NomRegion, and the two must change together, or the title would be
// looked up in the other layout.
QString TdmAssistControles::NomTitreRegion(int numero) {
    if (numero == ControleDepreciations && CodeMetropole == QLatin1String("E"))
        return QStringLiteral("ppmTitreC21E");
    return QString::fromLatin1(Ligne(numero).Memo);
}

// Each unit receives this module and is owned by m_groupes. The list is not cleared first, so a
// second call would add every unit again.
void TdmAssistControles::CreerGroupes() {
    m_groupes.push_back(std::make_unique<TControles1a5>(*this));
    m_groupes.push_back(std::make_unique<TControles6a22>(*this));
    m_groupes.push_back(std::make_unique<TControles7a9>(*this));
    m_groupes.push_back(std::make_unique<TControles10a15>(*this));
    m_groupes.push_back(std::make_unique<TControles17a20>(*this));
    m_groupes.push_back(std::make_unique<TControle19>(*this));
}
