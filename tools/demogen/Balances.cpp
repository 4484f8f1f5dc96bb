#include "Annee.h"
#include "Familles.h"

namespace {

// The operations carried out for the State and for the local authorities: one reference account whose
// subdivisions the plan forbids to merge ('NRGRP'); third-party accounts of the working-capital
// requirement on the side of their balance, like the others of class 4.
const char* const Reference443 = "443";
const char* const Libelle443 = "Opérations particulières avec l'Etat et les collectivités";
const std::pair<const char*, const char*> Subdivisions443[] = {
    {"4431", "Opérations pour le compte de l'Etat"}, {"4432", "Opérations pour le compte des collectivités"}};

void comptes443(Annee& annee) {
    Sortie& sortie = annee.sortie;
    const int reference = annee.nouvelId();
    annee.noterCompteReferencePlan(QString::fromLatin1(Reference443), reference);
    sortie.table(Annee::baseAnnuelle(), QStringLiteral("COMPTES_REFERENCES_PLAN"))
        .ligne({{QStringLiteral("COMPTE_REFERENCE_ID"), reference},
                {QStringLiteral("NUMERO"), Reference443},
                {QStringLiteral("LIBELLE"), Libelle443},
                {QStringLiteral("COMPTE_EX_ANT"), 0}});
    for (const char* code : {"BFDR1", "BFDR2", "NRGRP"})
        sortie.table(Annee::baseAnnuelle(), QStringLiteral("AUTORISE_COMPTE"))
            .ligne({{QStringLiteral("COMPTE_REFERENCE_ID"), reference},
                    {QStringLiteral("AUTORISATION_ID"), code}});
    for (const Etablissement& e : annee.etablissements)
        for (const auto& [numero, libelle] : Subdivisions443) {
            const int id = annee.nouvelId();
            sortie.table(Annee::baseAnnuelle(), QStringLiteral("COMPTES_CG"))
                .ligne({{QStringLiteral("COMPTE_CG_ID"), id},
                        {QStringLiteral("ETABLISSEMENT_ID"), e.id},
                        {QStringLiteral("NUMERO"), numero},
                        {QStringLiteral("LIBELLE"), libelle},
                        {QStringLiteral("CLASSE"), "4"},
                        {QStringLiteral("SUBDIVISION"), "O"},
                        {QStringLiteral("COMPTE_REFERENCE_ID"), reference}});
            annee.noterCompteCg(e.id, QString::fromLatin1(numero), id);
        }
}

Montant euros(int montant) {
    return Montant::depuisDixMilliemes(qint64{montant} * 10000);
}

void ecriture(Annee& annee, const Etablissement& e, QDate date, const QString& libelle,
              std::initializer_list<std::tuple<const char*, int, int>> lignes) {
    GrandLivre& livre = annee.grandLivre;
    livre.ouvrir(e.id, QStringLiteral("OD"), date, libelle);
    for (const auto& [numero, debit, credit] : lignes) {
        const QString compte = QString::fromLatin1(numero) == QLatin1String("T")
                                   ? e.compteTresorerie()
                                   : QString::fromLatin1(numero);
        if (debit)
            livre.debit(compte, euros(debit));
        if (credit)
            livre.credit(compte, euros(credit));
    }
    livre.clore();
}

} // namespace

void genererBalances(Annee& annee) {
    comptes443(annee);
    for (const Etablissement& e : annee.etablissements) {
        if (!e.support.isEmpty())
            continue;
        // The agency collects for the State and for the region, and has passed on part of the latter:
        // both subdivisions in credit, kept apart all the same. The colleges advance for the region:
        // balances of opposite signs.
        if (e.agence) {
            ecriture(annee, e, Annee::date(3, 15), QStringLiteral("Encaissements pour le compte de l'Etat"),
                     {{"T", 600, 0}, {"4431", 0, 600}});
            ecriture(annee, e, Annee::date(4, 12), QStringLiteral("Fonds reçus pour la région"),
                     {{"T", 1000, 0}, {"4432", 0, 1000}});
            ecriture(annee, e, Annee::date(6, 20), QStringLiteral("Reversement partiel à la région"),
                     {{"4432", 600, 0}, {"T", 0, 600}});
        } else {
            ecriture(annee, e, Annee::date(3, 15), QStringLiteral("Encaissements pour le compte de l'Etat"),
                     {{"T", 250, 0}, {"4431", 0, 250}});
            ecriture(annee, e, Annee::date(5, 10), QStringLiteral("Avance pour le compte de la région"),
                     {{"4432", 120, 0}, {"T", 0, 120}});
        }
        // Deposits: a caution received from a tenant of a lodging (165), one paid for rented equipment
        // (275); the financing table shows them as resources and employments.
        ecriture(annee, e, Annee::date(9, 1), QStringLiteral("Caution reçue - logement"),
                 {{"T", 1200, 0}, {"165", 0, 1200}});
        ecriture(annee, e, Annee::date(9, 20), QStringLiteral("Caution versée - location de matériel"),
                 {{"275", 450, 0}, {"T", 0, 450}});
    }
}
