/*
 * Runs the controls on a new establishment filled by the test, then compares one control's result,
 * case, state text and table rows with a CasSection. Verifier() goes through Executer(), which
 * gives back the module so that the printed list can be read from it. The rows are compared as
 * text, in the order of the columns asked for.
 */
#include "SectionsEssai.h"

#include "UGlobals.h"

#include <gtest/gtest.h>

// An amount of "-30" becomes a credit of 30. The entry has this line alone, with no counterpart.
void Mouvement(EtablissementEssai& e, const QString& origine, int compte, const char* montant) {
    const Montant m = M(montant);
    e.Ecriture(origine, {{compte, m.estNegatif() ? Montant() : m, m.estNegatif() ? -m : Montant()}});
}

QList<QStringList> Lignes(std::initializer_list<std::initializer_list<const char*>> lignes) {
    QList<QStringList> textes;
    for (const auto& ligne : lignes) {
        QStringList cellules;
        for (const char* cellule : ligne)
            cellules << QString::fromUtf8(cellule);
        textes << cellules;
    }
    return textes;
}

QStringList Cellules(const QStringList& champs) {
    QStringList noms;
    for (const QString& champ : champs)
        noms << QStringLiteral("ppDB") + champ;
    return noms;
}

void EssaiSections::SetUp() {
    TestAvecBase::SetUp();
    m_metropole = CodeMetropole;
}

// Clears the current establishment and sets the network code back to 2, whatever the test left
// there.
void EssaiSections::TearDown() {
    EtablissementCourant = nullptr;
    CodeReseau = 2;
    CodeMetropole = m_metropole;
}

// The data and the structure type are written before Entrer() and the run, so both see the
// finished establishment.
std::unique_ptr<TdmAssistControles> EssaiSections::Executer(const DonneesEssai& donnees, int typeStructure) {
    EtablissementEssai e(f);
    donnees(e);
    f.Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET TYPE_STRUCTURE = :T WHERE ETABLISSEMENT_ID = :E"),
               {{QStringLiteral("T"), typeStructure}, {QStringLiteral("E"), e.Id()}});
    e.Entrer();
    auto module = std::make_unique<TdmAssistControles>();
    module->ExecuterControles();
    return module;
}

void EssaiSections::Verifier(int numero, const CasSection& c, const QString& nomEtat,
                             const QStringList& champs, int typeStructure) {
    SCOPED_TRACE(c.nom);
    const auto module = Executer(c.donnees, typeStructure);
    EXPECT_EQ(module->Resultat(numero).Resultat, c.resultat);
    EXPECT_EQ(module->Resultat(numero).Cas, c.cas);
    const ListeLue liste = LireListe(*module);
    // An empty expected state means that no text of that name is printed at all, not that an empty
    // one is.
    EXPECT_EQ(liste.TextesDe(nomEtat), c.etat.isEmpty() ? QStringList() : QStringList{c.etat});
    EXPECT_EQ(liste.Rangees(Cellules(champs)), c.rangees);
}
