/*
 * Defines the demonstration's establishments and writes them with the deposit account they share,
 * their agency and the links between annex budgets and supports. genererEtablissements() stores
 * the list in Annee before writing anything, and the other generators loop over that list, so it
 * has to run before them. genererLiaisonsSacd() is a separate step because it needs the ids of
 * accounts in the support's chart. The list has four hand-written establishments, and many more
 * with simple generated names when the large year is asked for.
 */
#include "Annee.h"
#include "Familles.h"

namespace {

// A SIRET number whose Luhn total is a non-zero multiple of ten, as the establishment settings check.
QString siret(Hasard& hasard) {
    // Thirteen digits are drawn, the first of them at least 1, so the Luhn total cannot be zero.
    // The draws advance the shared generator: changing their number shifts what is drawn after
    // them.
    QString chiffres;
    for (int i = 0; i < 13; ++i)
        chiffres += QChar(u'0' + static_cast<char16_t>(hasard.entier(i == 0 ? 1 : 0, 9)));
    // The control digit is the rightmost one and is never doubled, so it adds exactly its own
    // value and one of the ten candidates must fit. If the other digits total 43, the digit 7
    // brings the sum to 50.
    for (int controle = 0; controle < 10; ++controle) {
        const QString candidat = chiffres + QChar(u'0' + static_cast<char16_t>(controle));
        int total = 0;
        for (qsizetype i = candidat.size() - 1, rang = 0; i >= 0; --i, ++rang) {
            int d = candidat[i].digitValue();
            // Ranks count from the right, starting at 0, and every second digit is doubled.
            // Subtracting 9 is the same as adding the two digits of the result: 7 gives 14, then
            // 5.
            if (rang % 2 == 1) {
                d *= 2;
                if (d > 9)
                    d -= 9;
            }
            total += d;
        }
        if (total % 10 == 0 && total != 0)
            return candidat;
    }
    return chiffres + u'0';
}

std::vector<Etablissement> etablissementsDemo(bool grand) {
    std::vector<Etablissement> liste;
    // Built first because the training centre below copies its address and head, and names it as
    // its support.
    Etablissement lycee;
    lycee.id = QStringLiteral("0690001A");
    lycee.patronyme = QStringLiteral("Lycée polyvalent des Tilleuls");
    lycee.abrege = QStringLiteral("LP Tilleuls");
    lycee.adresse = QStringLiteral("12 avenue des Tilleuls");
    lycee.codePostal = QStringLiteral("69100");
    lycee.ville = QStringLiteral("Villeurbanne");
    lycee.chef = QStringLiteral("Mme Hélène Garnier");
    lycee.typeStructure = 1;
    lycee.agence = true;
    liste.push_back(lycee);

    Etablissement parc;
    parc.id = QStringLiteral("0690002B");
    parc.patronyme = QStringLiteral("Collège du Parc");
    parc.abrege = QStringLiteral("Clg Parc");
    parc.adresse = QStringLiteral("3 rue du Parc");
    parc.codePostal = QStringLiteral("69006");
    parc.ville = QStringLiteral("Lyon");
    parc.chef = QStringLiteral("M. Julien Perrin");
    liste.push_back(parc);

    // This id is repeated as a literal in DeveloppementsSoldes.cpp and EditionComplete.cpp;
    // changing it here alone would leave their entries and updates without an establishment.
    Etablissement erables;
    erables.id = QStringLiteral("0690003C");
    erables.patronyme = QStringLiteral("Collège Les Érables");
    erables.abrege = QStringLiteral("Clg Erables");
    erables.adresse = QStringLiteral("48 chemin des Érables");
    erables.codePostal = QStringLiteral("69230");
    erables.ville = QStringLiteral("Saint-Genis-Laval");
    erables.chef = QStringLiteral("Mme Claire Dubreuil");
    // An imported budget puts "N" in COMPTA_BUD when the row is written, where the others have
    // "O".
    erables.budgetImporte = true;
    liste.push_back(erables);

    // The annex budget: a non-empty support is what gives it rows in SACD_SUPPORTS and
    // SACD_SANS_PJ. Its id too is a literal in the two files that use the college's.
    Etablissement cfa;
    cfa.id = QStringLiteral("0690004D");
    cfa.patronyme = QStringLiteral("Centre de formation des Tilleuls");
    cfa.abrege = QStringLiteral("CFA Tilleuls");
    cfa.adresse = lycee.adresse;
    cfa.codePostal = lycee.codePostal;
    cfa.ville = lycee.ville;
    cfa.chef = lycee.chef;
    cfa.typeStructure = 3;
    cfa.support = lycee.id;
    cfa.restauration = false;
    cfa.boursiers = false;
    liste.push_back(cfa);

    if (grand) {
        const QString lettres = QStringLiteral("EFGHJKLMNPRSTUVWXYZ");
        // Numbering goes on after the four above and brings the total to 40.
        for (int n = 5; n <= 40; ++n) {
            Etablissement e;
            // The number is padded to four digits and followed by a letter taken in turn from 19:
            // 5 gives 0690005K, and 24 gives 0690024K. The letters A to D, used by the fixed
            // establishments, are not in the string.
            e.id = QStringLiteral("069%1").arg(n, 4, 10, QLatin1Char('0')) + lettres[n % lettres.size()];
            e.patronyme = QStringLiteral("Collège numéro %1").arg(n);
            e.abrege = QStringLiteral("Clg %1").arg(n);
            e.adresse = QStringLiteral("%1 place de la République").arg(n);
            // Padding to three digits keeps the code at five characters: 5 gives 35, hence 69035,
            // and 40 gives 69280.
            e.codePostal = QStringLiteral("69%1").arg(n * 7 % 1000, 3, 10, QLatin1Char('0'));
            e.ville = QStringLiteral("Commune %1").arg(n);
            e.chef = QStringLiteral("Principal %1").arg(n);
            liste.push_back(e);
        }
    }
    return liste;
}

} // namespace

void genererEtablissements(Annee& annee) {
    // Must come first: the agency is looked up in this list, and the loops below go through it.
    annee.etablissements = etablissementsDemo(annee.grand);
    Sortie& sortie = annee.sortie;
    const Etablissement& agence = annee.agence();

    Table& depots =
        sortie.table(Annee::baseAnnuelle(), QStringLiteral("COMPTES_DEPOTS"),
                     {QStringLiteral("COMPTE_DEPOT_ID"), QStringLiteral("RIB"), QStringLiteral("BIC"),
                      QStringLiteral("IBAN"), QStringLiteral("TENEUR_ID")});
    // One deposit account serves the whole agency, so its id is kept for the row of each
    // establishment. The RIB is written again in those rows, and the two must stay the same.
    const int depot = annee.nouvelId();
    depots.ligne({depot, "10071 69000 00001000123 45", "TRPUFRP1", "FR7610071690000000100012345", 1});

    Table& etablissements = sortie.table(Annee::baseAnnuelle(), QStringLiteral("ETABLISSEMENTS"),
                                         {QStringLiteral("ETABLISSEMENT_ID"),
                                          QStringLiteral("AGENCE_ID"),
                                          QStringLiteral("PATRONYME"),
                                          QStringLiteral("PATRONYME_ABREGE"),
                                          QStringLiteral("GESTIONNAIRE"),
                                          QStringLiteral("CHEF_ETABLISSEMENT"),
                                          QStringLiteral("COMPTABLE"),
                                          QStringLiteral("LIBELLE_COMPTABLE"),
                                          QStringLiteral("DOMICILIATION"),
                                          QStringLiteral("RIB"),
                                          QStringLiteral("ADRESSE1"),
                                          QStringLiteral("ADRESSE2"),
                                          QStringLiteral("CODE_POSTAL"),
                                          QStringLiteral("VILLE"),
                                          QStringLiteral("TELEPHONE"),
                                          QStringLiteral("TELECOPIE"),
                                          QStringLiteral("EMAIL"),
                                          QStringLiteral("ACADEMIE_ID"),
                                          QStringLiteral("LETTRE_ENCAISSEMENTS"),
                                          QStringLiteral("SIRET"),
                                          QStringLiteral("COMPTA_GENE"),
                                          QStringLiteral("COMPTA_BUD"),
                                          QStringLiteral("ENCAISSEMENTS"),
                                          QStringLiteral("TAVON"),
                                          QStringLiteral("TELEPAIEMENT"),
                                          QStringLiteral("NB_FACTURES"),
                                          QStringLiteral("MINISTERE_ID"),
                                          QStringLiteral("COLLECTIVITE_ID"),
                                          QStringLiteral("TYPE_STRUCTURE"),
                                          QStringLiteral("COMPTE_DEPOT_ID"),
                                          QStringLiteral("DATE_NOMINATION_COMPTABLE"),
                                          QStringLiteral("NB_UTIL_TAVO"),
                                          QStringLiteral("NB_UTIL_TESMO"),
                                          QStringLiteral("NB_UTIL_LURV")});
    int rang = 0;
    for (const Etablissement& e : annee.etablissements) {
        ++rang;
        // Values go by position, in the order of the columns declared above: a column added there
        // needs its value at the same place here. The telephone is derived from the rank, the
        // first establishment getting 11 and 21 as its last pairs. LETTRE_ENCAISSEMENTS takes the
        // last two characters of the id, such as 1A, which differ for every establishment of the
        // list, even the large one.
        etablissements.ligne({e.id,
                              agence.id,
                              e.patronyme,
                              e.abrege,
                              QStringLiteral("Gestionnaire ") + e.abrege,
                              e.chef,
                              "M. Bernard Lefèvre",
                              "Agent comptable",
                              "Trésorerie générale du Rhône",
                              "10071 69000 00001000123 45",
                              e.adresse,
                              std::nullopt,
                              e.codePostal,
                              e.ville,
                              QStringLiteral("04 78 %1 %2").arg(10 + rang).arg(20 + rang),
                              std::nullopt,
                              QStringLiteral("ce.%1@ac-lyon.fr").arg(e.id.toLower()),
                              "10",
                              e.id.right(2),
                              siret(annee.hasard),
                              "O",
                              e.budgetImporte ? "N" : "O",
                              "O",
                              "N",
                              "N",
                              0,
                              1,
                              e.typeStructure == 1 ? 1 : 2,
                              e.typeStructure,
                              depot,
                              QDate(2012, 9, 1),
                              0,
                              0,
                              0});
    }

    sortie.table(Annee::baseAnnuelle(), QStringLiteral("AGENCES"), {QStringLiteral("AGENCE_ID")})
        .ligne({agence.id});

    Table& supports = sortie.table(Annee::baseAnnuelle(), QStringLiteral("SACD_SUPPORTS"),
                                   {QStringLiteral("SACD_ID"), QStringLiteral("SUPPORT_ID")});
    // Establishments without a support are skipped; in this list only the training centre has one.
    for (const Etablissement& e : annee.etablissements)
        if (!e.support.isEmpty())
            supports.ligne({e.id, e.support});
}

// Both accounts, 1851 and 1852, are looked up in the support's chart and not in the annex budget's
// own. The list of establishments and those accounts must therefore exist before this is called.
void genererLiaisonsSacd(Annee& annee) {
    Table& liaisons =
        annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("SACD_SANS_PJ"),
                           {QStringLiteral("SACD_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                            QStringLiteral("COMPTE_CG_ID"), QStringLiteral("COMPTE_LIAISON_ID")});
    for (const Etablissement& e : annee.etablissements)
        if (!e.support.isEmpty())
            liaisons.ligne({e.id, e.support, annee.compteCg(e.support, QStringLiteral("1851")),
                            annee.compteCg(e.support, QStringLiteral("1852"))});
}
