/*
 * Helps tests of the assistant's controls in two ways: reading back the results list it prints,
 * and preparing the accounts and entries it examines. LireListe generates the document once and
 * keeps it in a ListeLue, whose methods then read its lines again without the module.
 * EtablissementEssai writes through the fixture: accounts first, then entries, then the journals
 * and cards that take in those entries by id.
 */
#include "ControlesEssai.h"

#include "../../statements/support/DocumentLu.h"

// The first function ignores its int& argument, leaving the caller's value as it was. The second
// holds the module by reference and hides the region of the control it is called for.
void RemplacerControle(TdmAssistControles& module, int numero, quint8 resultat) {
    module.DefinirControle(
        numero, [resultat](int&) { return resultat; }, [&module](int n) { module.MasquerRegion(n); });
}

// Gives one text per line that shows the element, empty ones included, so the count equals the
// number of such lines.
QStringList ListeLue::TextesDe(const QString& nom) const {
    QStringList textes;
    for (const LigneLue& ligne : LignesDocument(Document))
        if (ligne.Montre(nom))
            textes << ligne.Texte(nom);
    return textes;
}

QList<QStringList> ListeLue::Rangees(const QStringList& noms) const {
    QList<QStringList> rangees;
    for (const LigneLue& ligne : LignesDocument(Document)) {
        // The empty test must come first, as constFirst needs a non-empty list. With no names, the
        // result is empty.
        if (noms.isEmpty() || !ligne.Montre(noms.constFirst()))
            continue;
        QStringList textes;
        for (const QString& nom : noms)
            textes << ligne.Texte(nom);
        rangees << textes;
    }
    return rangees;
}

QStringList ListeLue::Ordre(const QStringList& noms) const {
    QStringList vus;
    // Lines are read in print order, but names within a line in the order of `noms`: two elements
    // first printed on the same line come out as the caller listed them. Names that print no text
    // are absent.
    for (const LigneLue& ligne : LignesDocument(Document))
        for (const QString& nom : noms)
            if (!vus.contains(nom) && ligne.Montre(nom) && !ligne.Texte(nom).isEmpty())
                vus << nom;
    return vus;
}

ListeLue LireListe(TdmAssistControles& module) {
    // The edition has to be prepared before the document is generated from it.
    module.PreparerEdition();
    ListeLue liste{module.pprDocument.generer(), {}};
    for (const LigneLue& ligne : LignesDocument(liste.Document))
        for (auto it = ligne.Textes.cbegin(); it != ligne.Textes.cend(); ++it)
            if (!liste.Textes.contains(it.key()))
                liste.Textes.insert(it.key(), it.value());
    return liste;
}

EtablissementEssai::EtablissementEssai(FixtureComptable& f)
    : m_f(f), m_id(FixtureComptable::NouvelEtablissement()) {
    m_f.Etablissement(m_id, QStringLiteral("0690001A"));
}

// The codes count only at the first call for a number. Later calls return the same account and
// ignore them.
int EtablissementEssai::Compte(const QString& numero, const QStringList& fonctions,
                               const QStringList& autorisations) {
    if (!m_comptes.contains(numero))
        m_comptes.insert(numero,
                         m_f.Compte(m_id, numero, m_f.CompteReference(numero, fonctions, autorisations)));
    return m_comptes.value(numero);
}

// The value returned identifies the entry for Journal and Fiche.
int EtablissementEssai::Ecriture(const QVariant& origine,
                                 std::initializer_list<FixtureComptable::Ligne> lignes,
                                 const QString& valeurs, int numero) {
    return m_f.Ecriture(m_id, origine, lignes, valeurs, numero);
}

void EtablissementEssai::Journal(const QList<int>& ecritures, const Montant& total, const QString& valeurs) {
    const int journal = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("JOURNAUX_GENERAUX"), {{QStringLiteral("JOURNAL_GENERAL_ID"), journal},
                                                      {QStringLiteral("ETABLISSEMENT_ID"), m_id},
                                                      {QStringLiteral("VALEURS"), valeurs},
                                                      {QStringLiteral("TOTAL"), total.versSql()}});
    // The journal row exists before entries point to it. `total` is stored as given, not computed
    // from them, so a test can make the two differ.
    for (int ecriture : ecritures)
        m_f.Executer(QStringLiteral("UPDATE ECRITURES SET JOURNAL_GENERAL_ID = :J WHERE ECRITURE_ID = :E"),
                     {{QStringLiteral("J"), journal}, {QStringLiteral("E"), ecriture}});
}

void EtablissementEssai::Fiche(int compte, int numero, const Montant& debit, const Montant& credit,
                               const QList<int>& ecritures) {
    const int fiche = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("FICHES_DE_COMPTE"), {{QStringLiteral("FICHE_DE_COMPTE_ID"), fiche},
                                                     {QStringLiteral("COMPTE_CG_ID"), compte},
                                                     {QStringLiteral("NUMERO_FICHE"), numero},
                                                     {QStringLiteral("TOTAL_DEBITEUR"), debit.versSql()},
                                                     {QStringLiteral("TOTAL_CREDITEUR"), credit.versSql()}});
    // Only the entry's lines on this account join the card; its lines on other accounts are left
    // for cards of their own.
    for (int ecriture : ecritures)
        m_f.Executer(
            QStringLiteral("UPDATE LIGNES_ECRITURES SET FICHE_DE_COMPTE_ID = :F"
                           " WHERE ECRITURE_ID = :E AND COMPTE_CG_ID = :C"),
            {{QStringLiteral("F"), fiche}, {QStringLiteral("E"), ecriture}, {QStringLiteral("C"), compte}});
}
