/*
 * Writes generated rows to one tab-separated file per database and table, then the SQL script that
 * loads them. Rows collect in a memory buffer that goes to disk once it reaches 1 MiB and again on
 * closing. The closing step shuts each file before writing the script, so rows must all be added
 * before it. Wrong columns raise logic_error and failed writes raise runtime_error.
 */
#include "Sortie.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace {

// Buffered writes: the large year writes over a million lines.
constexpr qsizetype TailleTampon = 1 << 20;

// Backslashes and quotes are both doubled, as MySQL reads both specially inside a string: d'or
// becomes 'd''or'.
QString chaineSql(const QString& texte) {
    QString s = texte;
    s.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    s.replace(QStringLiteral("'"), QStringLiteral("''"));
    return QStringLiteral("'") + s + QStringLiteral("'");
}

} // namespace

QByteArray Valeur::champ() const {
    if (m_nul)
        return QByteArrayLiteral("\\N");
    // The backslash goes first; done last, it would double the ones just added for tabs and line
    // feeds. It also keeps a text that reads \N distinct from NULL.
    QByteArray texte = m_texte.toUtf8();
    texte.replace('\\', "\\\\");
    texte.replace('\t', "\\t");
    texte.replace('\n', "\\n");
    return texte;
}

Table::Table(const QString& fichier, QStringList colonnes)
    : m_fichier(fichier), m_colonnes(std::move(colonnes)), m_sortie(fichier) {
    if (!m_sortie.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + fichier.toStdString());
}

Table::~Table() {
    fermer();
}

void Table::ligne(std::initializer_list<Valeur> valeurs) {
    // Checked before anything is appended, so a refused row leaves the buffer untouched.
    if (static_cast<qsizetype>(valeurs.size()) != m_colonnes.size())
        throw std::logic_error("wrong number of values for " + m_fichier.toStdString());
    bool premier = true;
    for (const Valeur& v : valeurs) {
        if (!premier)
            m_tampon.append('\t');
        m_tampon.append(v.champ());
        premier = false;
    }
    m_tampon.append('\n');
    ++m_lignes;
    if (m_tampon.size() >= TailleTampon)
        vider();
}

void Table::ligne(const std::map<QString, Valeur>& valeurs) {
    for (const auto& [colonne, valeur] : valeurs)
        if (!m_colonnes.contains(colonne))
            throw std::logic_error("no column " + colonne.toStdString() + " in " + m_fichier.toStdString());
    bool premier = true;
    // The file's column order decides the order of the fields, not the map's alphabetical one.
    for (const QString& colonne : m_colonnes) {
        if (!premier)
            m_tampon.append('\t');
        const auto valeur = valeurs.find(colonne);
        m_tampon.append(valeur == valeurs.end() ? Valeur(std::nullopt).champ() : valeur->second.champ());
        premier = false;
    }
    m_tampon.append('\n');
    ++m_lignes;
    if (m_tampon.size() >= TailleTampon)
        vider();
}

void Table::vider() {
    if (m_tampon.isEmpty())
        return;
    // A short write counts as a failure too, and the buffer is cleared only after a complete one.
    if (m_sortie.write(m_tampon) != m_tampon.size())
        throw std::runtime_error("cannot write " + m_fichier.toStdString());
    m_tampon.clear();
}

void Table::fermer() {
    // A second call does nothing, so the destructor can follow an explicit close.
    if (!m_sortie.isOpen())
        return;
    vider();
    m_sortie.close();
}

// The path is made absolute so that the script finds its files from whatever folder it is run in.
Sortie::Sortie(const QString& dossier) : m_dossier(QDir(dossier).absolutePath()) {}

Table& Sortie::table(const QString& base, const QString& nom, const QStringList& colonnes) {
    auto cle = std::make_pair(base, nom);
    auto it = m_tables.find(cle);
    if (it != m_tables.end()) {
        // The same names in another order are also refused, since positional rows would land in
        // the wrong columns.
        if (it->second->colonnes() != colonnes)
            throw std::logic_error("two column lists for " + nom.toStdString());
        return *it->second;
    }
    QDir().mkpath(m_dossier + QLatin1Char('/') + base);
    auto table = std::make_unique<Table>(
        m_dossier + QLatin1Char('/') + base + QLatin1Char('/') + nom + QStringLiteral(".tsv"), colonnes);
    // The reference is taken before the pointer moves into the map; the Table itself stays put, so
    // callers may keep it while others are opened.
    Table& resultat = *table;
    m_tables.emplace(cle, std::move(table));
    return resultat;
}

Table& Sortie::table(const QString& base, const QString& nom) {
    auto it = m_tables.find(std::make_pair(base, nom));
    if (it == m_tables.end())
        throw std::logic_error("no table " + nom.toStdString() + " in " + base.toStdString());
    return *it->second;
}

qint64 Sortie::nombreLignes(const QString& base, const QString& nom) const {
    auto it = m_tables.find(std::make_pair(base, nom));
    return it == m_tables.end() ? 0 : it->second->nombreLignes();
}

void Sortie::terminer(const QStringList& etablissementsImportes) {
    QByteArray sql;
    for (auto& [cle, table] : m_tables) {
        table->fermer();
        sql += QStringLiteral("LOAD DATA LOCAL INFILE %1 INTO TABLE `%2`.%3 CHARACTER SET utf8mb4 "
                              "FIELDS TERMINATED BY '\\t' LINES TERMINATED BY '\\n' (%4);\n")
                   .arg(chaineSql(table->fichier()), cle.first, cle.second, table->colonnes().join(u", "))
                   .toUtf8();
    }
    // These come after all the loads because they update rows that must already be there.
    for (const QString& instruction : m_instructions)
        sql += instruction.toUtf8() + '\n';
    QFile charger(m_dossier + QStringLiteral("/charger.sql"));
    if (!charger.open(QIODevice::WriteOnly | QIODevice::Truncate) || charger.write(sql) != sql.size())
        throw std::runtime_error("cannot write charger.sql");
    QFile importes(m_dossier + QStringLiteral("/bases-importees.txt"));
    QByteArray liste;
    for (const QString& id : etablissementsImportes)
        liste += id.toUtf8() + '\n';
    if (!importes.open(QIODevice::WriteOnly | QIODevice::Truncate) || importes.write(liste) != liste.size())
        throw std::runtime_error("cannot write bases-importees.txt");
}
