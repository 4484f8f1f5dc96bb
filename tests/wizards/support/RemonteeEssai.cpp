/*
 * Builds one establishment ready for upload: the constructor inserts its database rows, enters it
 * as the current establishment, then writes five dBase files to its export folder. Balance(),
 * Produits(), ChargesActivite() and ProduitsActivite() give the text lines expected from those
 * files. They restate the records by hand instead of reading them back, so an amount, label or
 * code changed in EcrireFichiers() must also be changed in the matching text. The establishment id
 * links the two sides, as it names the folder, fills VZETAB and appears in each expected line.
 */
#include "RemonteeEssai.h"

#include "Dbf.h"
#include "UGlobals.h"
#include "UUtils.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

const QString TRemonteeEssai::Agence = QStringLiteral("0690001A");
const QString TRemonteeEssai::Siret = QStringLiteral("19690001500017");

namespace {

// The fields of the document files, as pieces 2 to 4 write them.
TStructureDbf Structure(const QStringList& caracteres, int montants) {
    // ANEX, TRIM and VZETAB open each file while AGNUM and NUMORD close it. The expected lines
    // follow this same order of columns, with the character fields and then the amounts in
    // between.
    TStructureDbf structure;
    structure.AjouterDate(QStringLiteral("ANEX"));
    structure.AjouterNumerique(QStringLiteral("TRIM"), 1);
    structure.AjouterCaractere(QStringLiteral("VZETAB"), 8);
    for (const QString& champ : caracteres) {
        // A field not named here, such as EXT, gets one character. The activity "13PED" fills its
        // five exactly, while "VS" leaves three over.
        const int largeur = champ == QStringLiteral("LVZNCPT")  ? 30
                            : champ == QStringLiteral("VZNCPT") ? 10
                            : champ == QStringLiteral("VZSERV") ? 6
                            : champ == QStringLiteral("VZACT")  ? 5
                                                                : 1;
        structure.AjouterCaractere(champ, largeur);
    }
    // Amounts are numbered from 1 to `montants` inclusive. Fifteen positions with two decimals are
    // just enough for the largest test values: "123456789012.34" and "-98765432109.87" both take
    // all fifteen, the sign and the point included.
    for (int i = 1; i <= montants; ++i)
        structure.AjouterNumerique(QStringLiteral("VZVZ%1").arg(i), 15, 2);
    structure.AjouterCaractere(QStringLiteral("AGNUM"), 8);
    structure.AjouterNumerique(QStringLiteral("NUMORD"), 4);
    return structure;
}

// One record: its character fields, then its amounts as text (an empty one leaves the field empty).
void Ajouter(TTableDbf& table, const QString& etablissement, const QList<QPair<QString, QString>>& textes,
             const QStringList& montants) {
    // ANEX, AGNUM and NUMORD are left unset, yet the expected lines show 2016, the agency and the
    // upload number in their places: those values cannot be read from the file.
    TEnregistrementDbf& e = table.Ajouter();
    e.Fixer(QStringLiteral("TRIM"), qint64{9});
    e.Fixer(QStringLiteral("VZETAB"), etablissement);
    for (const auto& [champ, texte] : textes)
        e.Fixer(champ, texte);
    // The amount at index i goes to field VZVZ(i+1), so an empty text keeps its position and does
    // not shift the next ones. The Latin-1 buffer lives until the end of the statement, long
    // enough for M() to read it.
    for (int i = 0; i < montants.size(); ++i)
        if (!montants.at(i).isEmpty())
            e.Fixer(QStringLiteral("VZVZ%1").arg(i + 1), M(montants.at(i).toLatin1().constData()));
}

// Shared by the single records of FVZAC3 and FVZAC31, hence the same six amounts in Produits() and
// ProduitsActivite(). The fifth is the first less the third: 1500 - 20.5 = 1479.5.
const QStringList MontantsProduits{QStringLiteral("1500"), QStringLiteral("0"),      QStringLiteral("20.5"),
                                   QStringLiteral("0"),    QStringLiteral("1479.5"), QStringLiteral("1600")};

} // namespace

// The fixture is kept by reference and must outlive this object. The id is drawn in the
// initializer list because every step of the body, the folder path included, relies on it.
TRemonteeEssai::TRemonteeEssai(FixtureComptable& f, int typeStructure, const QString& support,
                               int collectivite)
    : m_f(f), m_id(FixtureComptable::NouvelEtablissement()) {
    f.Etablissement(m_id, Agence, typeStructure);
    // The new id replaces the parameter, so the UPDATE below attaches the establishment to this
    // collectivity without a case of its own.
    if (collectivite == 0) {
        collectivite = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("COLLECTIVITES"),
                  {{QStringLiteral("COLLECTIVITE_ID"), collectivite},
                   {QStringLiteral("COLLECTIVITE"), QStringLiteral("SANSREG")},
                   {QStringLiteral("LIBELLE"), QStringLiteral("Sans région")},
                   {QStringLiteral("DEPARTEMENT_ID"), QStringLiteral("038")}});
    }
    f.Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET PATRONYME = :P, SIRET = :S, COMPTABLE = :C,"
                              " ACADEMIE_ID = '10', COLLECTIVITE_ID = :COLL, ADRESSE1 = '3 rue du Parc'"
                              " WHERE ETABLISSEMENT_ID = :ID"),
               {{QStringLiteral("P"), QStringLiteral("Établissement ") + m_id},
                {QStringLiteral("S"), Siret},
                {QStringLiteral("C"), QStringLiteral("M. Jean Dupont")},
                {QStringLiteral("COLL"), collectivite},
                {QStringLiteral("ID"), m_id}});
    // With the default empty support, no row links the establishment to one.
    if (!support.isEmpty())
        f.Inserer(QStringLiteral("SACD_SUPPORTS"),
                  {{QStringLiteral("SACD_ID"), m_id}, {QStringLiteral("SUPPORT_ID"), support}});
    // The Ordanel has to exist before the two updates that follow. The second one only marks rows
    // of EDITES_PIECES that are already there and inserts none; it finds the pieces by their
    // number, since the table holds their ids.
    m_ordanel = f.CreerOrdanel(m_id);
    f.Executer(QStringLiteral("UPDATE ORDANELS SET SOLDE6_7 = 'O', DATE_NOMINATION_COMPTABLE = '2015-09-01'"
                              " WHERE ORDANEL_ID = :O"),
               {{QStringLiteral("O"), m_ordanel}});
    f.Executer(QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'O' WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID"
                              " IN (SELECT PIECE_TAVO_ID FROM PIECES_TAVO WHERE NUMERO IN ('2', '3', '4'))"),
               {{QStringLiteral("O"), m_ordanel}});
    // ADMIN (full rights) and LECTEUR (read-only) on the establishment.
    for (const auto& [utilisateur, profil] : {std::pair{1, 1}, std::pair{2, 2}})
        f.Inserer(QStringLiteral("ACCEDE"), {{QStringLiteral("UTILISATEUR_ID"), utilisateur},
                                             {QStringLiteral("ETABLISSEMENT_ID"), m_id},
                                             {QStringLiteral("PROFIL_ID"), profil}});
    f.Entrer(m_id);
    EcrireFichiers();
}

// The ending separator matters: Source() appends the file name directly to this path.
QString TRemonteeEssai::DossierEtablissement() const {
    return AjouterBackslash(CheminDossierEtab(m_id));
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves this function only: the
// constructor still completes, with the failure recorded and no files written.
void TRemonteeEssai::EcrireFichiers() const {
    ASSERT_TRUE(QDir().mkpath(DossierEtablissement()));
    const QString vzncpt = QStringLiteral("VZNCPT");
    TTableDbf balance = TTableDbf::Creer(Source(QStringLiteral("FVZAC1.DBF")),
                                         Structure({vzncpt, QStringLiteral("LVZNCPT")}, 6));
    // The label's accented capital checks the encoding, and the amount fills its field to the last
    // position.
    Ajouter(
        balance, m_id,
        {{vzncpt, QStringLiteral("1021")}, {QStringLiteral("LVZNCPT"), QStringLiteral("Dotation de l'État")}},
        {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("123456789012.34"), QStringLiteral("0"),
         QStringLiteral("0"), QStringLiteral("123456789012.34")});
    // The third amount is left empty, not zero; Balance() still expects "0.00" in that column.
    Ajouter(balance, m_id,
            {{vzncpt, QStringLiteral("4011")}, {QStringLiteral("LVZNCPT"), QStringLiteral("Fournisseurs")}},
            {QStringLiteral("-12.5"), QStringLiteral("1234.56"), QString(), QStringLiteral("0.01"),
             QStringLiteral("-12.5"), QStringLiteral("0")});
    // No label is given, so the expected line has two bars in a row after TCLASSE.
    Ajouter(balance, m_id, {{vzncpt, QStringLiteral("TCLASSE")}},
            {QStringLiteral("0"), QStringLiteral("-98765432109.87"), QStringLiteral("0"), QStringLiteral("0"),
             QStringLiteral("0"), QStringLiteral("0")});
    balance.Enregistrer();

    // FVZAC2 and FVZAC3 share these character fields but not the number of amounts, five for the
    // first and six for the second. FVZAC2 is saved with its structure and no record.
    const QStringList compte{QStringLiteral("EXT"), QStringLiteral("VZSERV"), vzncpt};
    TTableDbf::Creer(Source(QStringLiteral("FVZAC2.DBF")), Structure(compte, 5)).Enregistrer();
    TTableDbf produits = TTableDbf::Creer(Source(QStringLiteral("FVZAC3.DBF")), Structure(compte, 6));
    Ajouter(produits, m_id,
            {{QStringLiteral("EXT"), QStringLiteral("X")},
             {QStringLiteral("VZSERV"), QStringLiteral("AP")},
             {vzncpt, QStringLiteral("7067")}},
            MontantsProduits);
    produits.Enregistrer();
    TTableDbf charges =
        TTableDbf::Creer(Source(QStringLiteral("FVZAC21.DBF")), Structure({QStringLiteral("VZACT")}, 5));
    Ajouter(charges, m_id, {{QStringLiteral("VZACT"), QStringLiteral("VS")}},
            {QStringLiteral("310.4"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
             QStringLiteral("310.4")});
    charges.Enregistrer();
    TTableDbf activites =
        TTableDbf::Creer(Source(QStringLiteral("FVZAC31.DBF")), Structure({QStringLiteral("VZACT")}, 6));
    Ajouter(activites, m_id, {{QStringLiteral("VZACT"), QStringLiteral("13PED")}}, MontantsProduits);
    activites.Enregistrer();
}

// Needs the file written by EcrireFichiers(), with at least one record for front(). Balance()
// keeps the first label as it was, so its text no longer matches the file after this call; calling
// EcrireFichiers() again restores the label.
void TRemonteeEssai::EcrireLibelleBalance(const QString& libelle) const {
    TTableDbf balance = TTableDbf::Ouvrir(Source(QStringLiteral("FVZAC1.DBF")));
    balance.Enregistrements().front().Fixer(QStringLiteral("LVZNCPT"), libelle);
    balance.Enregistrer();
}

// The three lines share their beginning and their end. For upload number 3, each one starts with
// "2016|9|", the establishment id and a bar, and ends with "0690001A|3|" and CR LF.
QString TRemonteeEssai::Balance(int numero) const {
    const QString fin = QStringLiteral("%1|%2|\r\n").arg(Agence).arg(numero);
    const QString debut = QStringLiteral("2016|9|%1|").arg(m_id);
    return debut +
           QStringLiteral("1021|Dotation de l'État|0.00|0.00|123456789012.34|0.00|0.00|123456789012.34|") +
           fin + debut + QStringLiteral("4011|Fournisseurs|-12.50|1234.56|0.00|0.01|-12.50|0.00|") + fin +
           debut + QStringLiteral("TCLASSE||0.00|-98765432109.87|0.00|0.00|0.00|0.00|") + fin;
}

// The first arg() call replaces %1 and %2 together; the second fills the lowest marker left, %3,
// with the upload number. Amounts stored as 20.5 or 1500 are expected with two decimals.
QString TRemonteeEssai::Produits(int numero) const {
    return QStringLiteral("2016|9|%1|X|AP|7067|1500.00|0.00|20.50|0.00|1479.50|1600.00|%2|%3|\r\n")
        .arg(m_id, Agence)
        .arg(numero);
}

// Activity lines carry neither service nor account, and this one has five amounts where the
// products have six. "VS" is expected without the spaces that would fill its field.
QString TRemonteeEssai::ChargesActivite(int numero) const {
    return QStringLiteral("2016|9|%1|VS|310.40|0.00|0.00|0.00|310.40|%2|%3|\r\n")
        .arg(m_id, Agence)
        .arg(numero);
}

QString TRemonteeEssai::ProduitsActivite(int numero) const {
    return QStringLiteral("2016|9|%1|13PED|1500.00|0.00|20.50|0.00|1479.50|1600.00|%2|%3|\r\n")
        .arg(m_id, Agence)
        .arg(numero);
}
