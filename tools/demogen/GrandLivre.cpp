/*
 * Builds double-entry bookings and turns them into table rows in two stages. ouvrir, then debit
 * and credit, collect lines in memory; clore checks them, writes the line rows at once, updates
 * the running balances and may book a second entry for the supporting establishment. The entry
 * headers stay in m_ecritures until terminer, since their numbers and journals depend on the full
 * sorted set. terminer therefore comes once, after the last clore: a header closed later would not
 * be written.
 */
#include "GrandLivre.h"

#include "Annee.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {

const QString CompteTresor = QStringLiteral("515");
const QString LiaisonTresorSacd = QStringLiteral("1851");

// The separator ends the establishment part, so comptes can search by prefix without an id such as
// "12" also matching the keys of "123".
QString cleSolde(const QString& etablissement, const QString& numero) {
    return etablissement + QLatin1Char('|') + numero;
}

} // namespace

// Only one entry can be open at a time, because its header and lines sit in single members that
// this call resets.
void GrandLivre::ouvrir(const QString& etablissement, const QString& origine, QDate date,
                        const QString& libelle, QChar valeurs) {
    if (m_ouverte)
        throw std::logic_error("an entry is already open");
    m_ouverte = true;
    m_lignes.clear();
    m_courante = Ecriture{};
    m_courante.etablissement = etablissement;
    m_courante.origine = origine;
    m_courante.date = date;
    m_courante.libelle = libelle;
    m_courante.valeurs = valeurs;
}

void GrandLivre::debit(const QString& numero, Montant montant, const QString& reference) {
    ligne(numero, montant, Montant(), reference);
}

void GrandLivre::credit(const QString& numero, Montant montant, const QString& reference) {
    ligne(numero, Montant(), montant, reference);
}

// A line with nothing on either side is dropped, so callers may pass computed amounts that turn
// out to be zero. Without a reference of its own, the line takes the entry's label.
void GrandLivre::ligne(const QString& numero, Montant debit, Montant credit, const QString& reference) {
    if (!m_ouverte)
        throw std::logic_error("no open entry");
    if (debit.estNul() && credit.estNul())
        return;
    m_lignes.push_back({numero, debit, credit, reference.isEmpty() ? m_courante.libelle : reference});
}

int GrandLivre::clore() {
    if (!m_ouverte)
        throw std::logic_error("no open entry");
    // Cleared before the checks and the mirror: mirroirSupport calls ouvrir on this same object,
    // which throws while an entry is open.
    m_ouverte = false;
    const Etablissement& etablissement = m_annee.etablissement(m_courante.etablissement);
    Montant debits, credits, tresor;
    for (const Ligne& l : m_lignes) {
        debits += l.debit;
        credits += l.credit;
        // Net movement of the establishment's own treasury account: debits of 300 and credits of
        // 100 give 200, and equal sides give zero, hence no mirror.
        if (l.numero == etablissement.compteTresorerie())
            tresor += l.debit - l.credit;
    }
    // When every line was zero, no id is used and no row is written; the caller gets 0.
    if (m_lignes.empty())
        return 0;
    if (debits != credits)
        throw std::logic_error("unbalanced entry: " + m_courante.libelle.toStdString());

    // A copy is needed because the mirror's ouvrir overwrites m_courante while this entry's id,
    // date and establishment are still in use.
    Ecriture ecriture = m_courante;
    ecriture.id = m_annee.nouvelId();
    ecriture.total = debits;
    // Closing rank, which settles the order of entries of the same date in terminer, as std::sort
    // does not keep equal elements in place.
    ecriture.ordre = static_cast<int>(m_ecritures.size());
    Table& lignes = m_annee.sortie.table(
        Annee::baseAnnuelle(), QStringLiteral("LIGNES_ECRITURES"),
        {QStringLiteral("LIGNE_ECRITURE_ID"), QStringLiteral("ECRITURE_ID"), QStringLiteral("COMPTE_CG_ID"),
         QStringLiteral("FICHE_DE_COMPTE_ID"), QStringLiteral("NUMERO_LIGNE"), QStringLiteral("REFERENCE"),
         QStringLiteral("DEBIT"), QStringLiteral("CREDIT")});
    int numeroLigne = 0;
    for (const Ligne& l : m_lignes) {
        const int compte = m_annee.compteCg(ecriture.etablissement, l.numero);
        // As the ledger applications write them, the side a line does not use is NULL.
        lignes.ligne({m_annee.nouvelId(), ecriture.id, compte, std::nullopt, ++numeroLigne, l.reference,
                      l.debit.estNul() ? Valeur(std::nullopt) : Valeur(l.debit),
                      l.credit.estNul() ? Valeur(std::nullopt) : Valeur(l.credit)});
        // Debit minus credit, so an account with a credit balance is held as a negative amount.
        m_soldes[cleSolde(ecriture.etablissement, l.numero)] += l.debit - l.credit;
    }
    // Stored before the mirror is booked, so that the nested clore sees a larger size and takes
    // the next rank.
    m_ecritures.push_back(ecriture);
    if (!tresor.estNul() && ecriture.origine != QStringLiteral("BE"))
        mirroirSupport(ecriture, tresor);
    return ecriture.id;
}

// Runs a full ouvrir to clore cycle for the support. That clore may come back here, and the chain
// ends at an establishment that has no support.
void GrandLivre::mirroirSupport(const Ecriture& ecriture, Montant mouvementTresor) {
    const Etablissement& e = m_annee.etablissement(ecriture.etablissement);
    if (e.support.isEmpty())
        return;
    ouvrir(e.support, QStringLiteral("LI"), ecriture.date,
           QStringLiteral("Trésorerie du budget annexe ") + e.abrege);
    // Amounts stay positive and the sign picks the sides: -250 debits 1851 and credits 515 with
    // 250, while +250 does the reverse.
    if (mouvementTresor.estNegatif()) {
        debit(LiaisonTresorSacd, -mouvementTresor);
        credit(CompteTresor, -mouvementTresor);
    } else {
        debit(CompteTresor, mouvementTresor);
        credit(LiaisonTresorSacd, mouvementTresor);
    }
    clore();
}

Montant GrandLivre::solde(const QString& etablissement, const QString& numero) const {
    // An account never moved gives a zero amount, and the lookup adds no key that comptes would
    // then list.
    return m_soldes.value(cleSolde(etablissement, numero));
}

QStringList GrandLivre::comptes(const QString& etablissement) const {
    const QString prefixe = cleSolde(etablissement, QString());
    QStringList numeros;
    for (auto it = m_soldes.cbegin(); it != m_soldes.cend(); ++it)
        if (it.key().startsWith(prefixe))
            numeros << it.key().mid(prefixe.size());
    // Text order, so 2818 comes before 28183, and both before 291. An account whose balance has
    // returned to zero is still listed.
    numeros.sort();
    return numeros;
}

void GrandLivre::terminer() {
    if (m_ouverte)
        throw std::logic_error("an entry is still open");
    // Puts each establishment's entries of one kind of values side by side, which the numbering
    // below relies on.
    std::sort(m_ecritures.begin(), m_ecritures.end(), [](const Ecriture& a, const Ecriture& b) {
        return std::tie(a.etablissement, a.valeurs, a.date, a.ordre) <
               std::tie(b.etablissement, b.valeurs, b.date, b.ordre);
    });
    Sortie& sortie = m_annee.sortie;
    Table& ecritures = sortie.table(Annee::baseAnnuelle(), QStringLiteral("ECRITURES"),
                                    {QStringLiteral("ECRITURE_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                                     QStringLiteral("JOURNAL_GENERAL_ID"), QStringLiteral("VALEURS"),
                                     QStringLiteral("BILAN_ENTREE"), QStringLiteral("NUMERO_BROUILLARD"),
                                     QStringLiteral("DATE_SAISIE"), QStringLiteral("NUMERO_ECRITURE"),
                                     QStringLiteral("DATE_VALIDATION"), QStringLiteral("ORIGINE"),
                                     QStringLiteral("LIBELLE")});
    Table& journaux = sortie.table(Annee::baseAnnuelle(), QStringLiteral("JOURNAUX_GENERAUX"),
                                   {QStringLiteral("JOURNAL_GENERAL_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                                    QStringLiteral("VALEURS"), QStringLiteral("TOTAL")});

    // One printed journal per establishment, kind of values and month, December excepted: its entries
    // wait for the journal that the year's end will print.
    struct Journal {
        int id = 0;
        Montant total;
    };
    std::map<std::tuple<QString, QChar, int>, Journal> parMois;
    QString etablissementCourant;
    QChar valeursCourantes;
    int numero = 0;
    for (const Ecriture& e : m_ecritures) {
        // Numbers restart at 1 for each pair of establishment and kind of values: three 'G'
        // entries then two 'I' ones get 1, 2, 3, 1, 2.
        if (e.etablissement != etablissementCourant || e.valeurs != valeursCourantes) {
            etablissementCourant = e.etablissement;
            valeursCourantes = e.valeurs;
            numero = 0;
        }
        Valeur journal(std::nullopt);
        if (e.date.month() < 12) {
            Journal& j = parMois[{e.etablissement, e.valeurs, e.date.month()}];
            // An id of 0 marks a journal just created by the map lookup; later entries of the same
            // month reuse its id.
            if (j.id == 0)
                j.id = m_annee.nouvelId();
            j.total += e.total;
            journal = Valeur(j.id);
        }
        // Two days after the entry, held within the year: 15 December gives the 17th, 30 December
        // gives the 31st.
        const QDate validation = std::min(e.date.addDays(2), Annee::date(12, 31));
        const bool ouverture = e.origine == QStringLiteral("BE");
        // The class 6 and 7 closing entries as the validation writes them: no draft, no label.
        const bool cloture = e.origine == QStringLiteral("VZ");
        ecritures.ligne({e.id, e.etablissement, journal, QString(e.valeurs), ouverture ? "O" : "N",
                         cloture ? 0 : e.date.month(), e.date, ++numero, validation, e.origine,
                         cloture ? Valeur(std::nullopt) : Valeur(e.libelle)});
    }
    // Written after the loop because a journal's total is complete only once all its entries have
    // been added.
    for (const auto& [cle, j] : parMois)
        journaux.ligne({j.id, std::get<0>(cle), QString(std::get<1>(cle)), j.total});
}
