#include "Annee.h"
#include "Familles.h"
#include "OrdresAjoutes.h"

#include <stdexcept>
#include <string>

namespace {

// The college whose elements of financial analysis of 2014 lack the working-capital requirement.
const QString CollegeSansBfdr = QStringLiteral("0690003C");
// The college that sets up a provision for charges this year, without any at the start of the year.
const QString CollegeNouvelleProvision = QStringLiteral("0690002B");

// An amount in whole cents between min and max euros for a middle-sized establishment, scaled to the
// establishment and to the year's size.
Montant montant(Annee& annee, const Etablissement& e, std::int64_t min, std::int64_t max) {
    const int pourcent = e.typeStructure == 1 ? 160 : e.typeStructure == 3 ? 40 : 100;
    const std::int64_t facteur = std::int64_t{pourcent} * annee.echelle;
    return annee.hasard.centimes(min * facteur, max * facteur);
}

// A part of an amount, in whole cents, from min to max per cent of it.
Montant part(Annee& annee, const Montant& total, int min, int max) {
    return Montant::depuisDixMilliemes(total.dixMilliemes() * annee.hasard.entier(min, max) / 100 / 100 *
                                       100);
}

// The allocations and write-backs of the year's end are year-end orders of the administration, as the
// budget accounting issues them: mandates on the allowances (against the provision), receipt orders on
// the write-backs (the provision against them).
class OrdresProvisions {
public:
    OrdresProvisions(Annee& annee, const Etablissement& e)
        : m_annee(annee), m_e(e), m_ordres(annee, e, 970) {}

    void dotation(int jour, const QString& libelle, const char* compte, const QString& provision,
                  const Montant& m) {
        Imputation* i = imputation(u'D', compte);
        int ligne = 0;
        m_ordres.mandat(*i, m, Annee::date(12, jour), std::nullopt, libelle, {{m, "N"}}, ligne, provision);
        m_ordres.ajouter(*i, "CHARGES_BRUTES", m);
        i->chargesBrutes += m;
    }
    void reprise(int jour, const QString& libelle, const QString& provision, const char* compte,
                 const Montant& m) {
        m_ordres.ordreRecettes(*imputation(u'R', compte), m, Annee::date(12, jour), libelle, provision);
    }

private:
    Imputation* imputation(QChar utilisation, const char* compte) {
        for (Imputation& i : m_annee.imputations)
            if (i.etablissement == m_e.id && i.service == QStringLiteral("ALO") &&
                i.utilisation == utilisation && i.compte == QLatin1String(compte))
                return &i;
        throw std::logic_error("no ALO imputation on " + std::string(compte));
    }

    Annee& m_annee;
    const Etablissement& m_e;
    OrdresAjoutes m_ordres;
};

} // namespace

void genererProvisions(Annee& annee) {
    const QString ouverture = QStringLiteral("BE");
    for (const Etablissement& e : annee.etablissements) {
        // 2015's provisions for risks (151) and depreciation of customers (491), carried forward against
        // the opening-balance account; the equipment they were set against stands on the other side.
        const Montant risques = montant(annee, e, 2000, 5000);
        const Montant clients = montant(annee, e, 500, 1500);
        const Montant charges = e.agence ? montant(annee, e, 1000, 3000) : Montant();
        GrandLivre& livre = annee.grandLivre;
        livre.ouvrir(e.id, ouverture, Annee::date(1, 1),
                     QStringLiteral("Bilan d'entrée - provisions (actif)"));
        livre.debit(QStringLiteral("2183"), risques + clients + charges);
        livre.credit(QStringLiteral("890"), risques + clients + charges);
        livre.clore();
        livre.ouvrir(e.id, ouverture, Annee::date(1, 1),
                     QStringLiteral("Bilan d'entrée - provisions (passif)"));
        livre.debit(QStringLiteral("890"), risques + clients + charges);
        livre.credit(QStringLiteral("151"), risques);
        livre.credit(QStringLiteral("491"), clients);
        // The agency's provision for charges stays as it was all year.
        if (e.agence)
            livre.credit(QStringLiteral("158"), charges);
        livre.clore();

        // The year's allocations and write-backs, at the year's end.
        OrdresProvisions ordres(annee, e);
        ordres.dotation(20, QStringLiteral("Dotation aux provisions pour risques"), "6815",
                        QStringLiteral("151"), montant(annee, e, 500, 2000));
        ordres.reprise(20, QStringLiteral("Reprise sur provisions pour risques"), QStringLiteral("151"),
                       "7815", part(annee, risques, 10, 60));
        ordres.dotation(21, QStringLiteral("Dépréciation des créances douteuses"), "6817",
                        QStringLiteral("491"), montant(annee, e, 300, 900));
        ordres.reprise(21, QStringLiteral("Reprise sur dépréciation des créances"), QStringLiteral("491"),
                       "7817", part(annee, clients, 20, 80));
        if (e.id == CollegeNouvelleProvision)
            ordres.dotation(22, QStringLiteral("Dotation aux provisions pour charges"), "6815",
                            QStringLiteral("158"), montant(annee, e, 800, 1600));
    }

    // A year of the elements of financial analysis that the user did not complete.
    annee.sortie.instruction(
        QStringLiteral("DELETE FROM kelm2016.ELEMENTS_FINANCIERS WHERE ETABLISSEMENT_ID = '%1'"
                       " AND ANNEE = %2 AND CODE = 'BFDR';")
            .arg(CollegeSansBfdr)
            .arg(Annee::Exercice - 2));
}
