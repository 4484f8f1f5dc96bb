/*
 * Runs SQL on dBase files by copying them into a temporary in-memory SQLite database and writing
 * the outcome back as dBase. SetSQL extracts the parameters, the caller fills them through
 * ParamByName, then Open calls ExecuterSQL, which loads the named files, runs the statement and
 * returns rows held in memory. Open alone writes to disk: first the changed file, if there is one,
 * then a temporary result file that Table() exposes until Close. ValeurSql and FixerValeur are the
 * two directions of the same conversion and must stay in step.
 */
#include "QueryDBF.h"

#include "Fichiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <chrono>

// What ExecuterSQL hands to Open once the in-memory database is gone. FichierModifie stays empty
// for a SELECT, and that is how Open knows that no source file has to be rewritten.
struct TQueryDBF::Resultat {
    TStructureDbf Structure;
    QList<QVariantList> Lignes;
    QString FichierModifie; // the file a statement other than a SELECT changed, to write back
};

namespace {

constexpr int EssaisNomTemporaire = 10;
// Used both for the text of a floating value and for the width of its field, so that the two
// agree; it also matches the four decimals of Montant.
constexpr int DecimalesFlottants = 4;
// Replaces the extension because SQL would read the dot of FVZAC1.dbf as separating a database
// name from a table name.
const QString SuffixeTable = QStringLiteral("__dbf");

// Characters that end the backward search for a file name. Slashes and dots are not among them, so
// a folder stays attached to the name and makes it invalid.
bool EstDelimiteur(QChar c) {
    return c.isSpace() || c == u'\'' || c == u'"' || c == u',' || c == u'(';
}

// The names of the files the statement names (each once, whatever its case), in order of appearance.
// A name is made of letters, digits, "_" and "-": anything else (a folder, "..") is refused.
QStringList NomsDeFichiers(const QString& sql, const QString& dossier) {
    QStringList noms;
    const QString extension = QStringLiteral(".dbf");
    for (qsizetype point = sql.indexOf(extension, 0, Qt::CaseInsensitive); point >= 0;
         point = sql.indexOf(extension, point + 1, Qt::CaseInsensitive)) {
        // Walks back from the dot to the start of the name: in "FROM A1.dbf,B2.dbf" the second
        // search stops at the comma and gives B2, while "../B2.dbf" gives "../B2", which is
        // refused.
        qsizetype debut = point;
        while (debut > 0 && !EstDelimiteur(sql[debut - 1]))
            --debut;
        const QString nom = sql.mid(debut, point - debut);
        const bool valide = !nom.isEmpty() && std::all_of(nom.begin(), nom.end(), [](QChar c) {
            return c.isLetterOrNumber() || c == u'_' || c == u'-';
        });
        if (!valide)
            throw EFichier::Echec(QStringLiteral("Requête impossible sur"),
                                  dossier + QLatin1Char('/') + nom + QStringLiteral(".dbf"),
                                  QStringLiteral("nom de fichier dBase invalide"));
        // A file named twice, as in a self-join, must be loaded once: SQLite table names ignore
        // case, so a second CREATE TABLE would fail.
        if (!noms.contains(nom, Qt::CaseInsensitive))
            noms.append(nom);
    }
    return noms;
}

// Decides whether a source file is written back. A blank must follow the word, so that a longer
// word beginning with the same six letters does not pass for a SELECT.
bool EstSelect(const QString& sql) {
    const QString texte = sql.trimmed();
    return texte.size() > 6 && texte.first(6).compare(QStringLiteral("SELECT"), Qt::CaseInsensitive) == 0 &&
           texte[6].isSpace();
}

// Quotes let a file name holding "-" or a field name that is an SQL keyword serve as an identifier
// in the generated statements.
QString Identifiant(const QString& nom) {
    return QLatin1Char('"') + nom + QLatin1Char('"');
}

QString TypeSql(const TChampDbf& champ) {
    if (champ.Type == TypeChampDbf::Numerique)
        return champ.Decimales == 0 ? QStringLiteral("INTEGER") : QStringLiteral("REAL");
    return QStringLiteral("TEXT");
}

// Numbers go in as their text: the column's type turns them into integers or floating numbers.
QVariant ValeurSql(const TEnregistrementDbf& enregistrement, const TChampDbf& champ) {
    if (champ.Type == TypeChampDbf::Caractere) {
        const QString texte = enregistrement.Texte(champ.Nom);
        return texte.isEmpty() ? QStringLiteral("") : texte; // an empty text, never NULL
    }
    // A blank number or date becomes NULL, which FixerValeur turns back into an empty field.
    if (enregistrement.EstVide(champ.Nom))
        return QVariant();
    // ISO text sorts and compares in date order inside SQLite, and is the form FixerValeur parses
    // on the way back.
    if (champ.Type == TypeChampDbf::Date)
        return enregistrement.EnDate(champ.Nom).toString(Qt::ISODate);
    return enregistrement.Texte(champ.Nom);
}

// Stores one SQL value in a field, according to the type of the field and not that of the value. A
// value that cannot be read as a date or an amount raises EFichier, which names the file and the
// field.
void FixerValeur(TEnregistrementDbf& enregistrement, const TChampDbf& champ, const QVariant& valeur,
                 const QString& chemin) {
    if (valeur.isNull()) {
        enregistrement.Vider(champ.Nom);
        return;
    }
    // Builds the exception without throwing it, so that each branch shows its own throw.
    const auto refuser = [&] {
        return EFichier::Echec(QStringLiteral("Impossible d'écrire"), chemin,
                               QStringLiteral("la valeur « ") + valeur.toString() +
                                   QStringLiteral(" » ne convient pas au champ ") + champ.Nom);
    };
    switch (champ.Type) {
    case TypeChampDbf::Caractere:
        enregistrement.Fixer(champ.Nom, valeur.toString());
        break;
    case TypeChampDbf::Date: {
        const QDate date = QDate::fromString(valeur.toString(), Qt::ISODate);
        if (!date.isValid())
            throw refuser();
        enregistrement.Fixer(champ.Nom, date);
        break;
    }
    case TypeChampDbf::Numerique: {
        // Integers skip the Montant path, whose text parser stops at fourteen whole digits.
        if (valeur.typeId() == QMetaType::LongLong || valeur.typeId() == QMetaType::Int) {
            enregistrement.Fixer(champ.Nom, valeur.toLongLong());
            break;
        }
        // Fixed decimals remove binary noise before the exact parse: 0.1 + 0.2 arrives as
        // 0.30000000000000004, becomes "0.3000" and is stored as 3000 ten-thousandths.
        const QString texte = valeur.typeId() == QMetaType::Double
                                  ? QString::number(valeur.toDouble(), 'f', DecimalesFlottants)
                                  : valeur.toString();
        const auto montant = Montant::depuisTexte(texte);
        if (!montant)
            throw refuser();
        enregistrement.Fixer(champ.Nom, *montant);
        break;
    }
    }
}

// A dBase name for a result column: upper case, letters, digits and "_", at most 10 characters, unique.
QString NomDeChamp(const QString& colonne, const TStructureDbf& structure) {
    // Each character outside ASCII letters, digits and "_" becomes "_", so COUNT(*) gives
    // COUNT___.
    QString nom;
    for (const QChar c : colonne.toUpper())
        nom += (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_')) ? c : QLatin1Char('_');
    nom = nom.left(10);
    if (nom.isEmpty())
        nom = QStringLiteral("CHAMP");
    // The number replaces the end of the name when there is no room left: a second MONTANT_TOTAL
    // is first cut to MONTANT_TO, then becomes MONTANT_T1. The result must be added to the
    // structure before the next column is named, or duplicates go unseen.
    for (int n = 1; structure.IndexChamp(nom) >= 0; ++n) {
        const QString suffixe = QString::number(n);
        nom = nom.left(10 - suffixe.size()) + suffixe;
    }
    return nom;
}

// The fields of a result, from its values: integers give N(20,0), any floating number N(20,4), any text
// a character field as wide as the longest text.
TStructureDbf StructureDuResultat(const QSqlRecord& colonnes, const QList<QVariantList>& lignes) {
    TStructureDbf structure;
    for (int c = 0; c < colonnes.count(); ++c) {
        // The type is deduced from the values because a computed column has no declared one. Text
        // wins over numbers and floating over integer; a column without rows or with nothing but
        // NULL becomes a character field of width 1.
        bool texte = false;
        bool flottant = false;
        bool nombre = false;
        qsizetype largeur = 1;
        for (const QVariantList& ligne : lignes) {
            const QVariant& valeur = ligne[c];
            if (valeur.isNull())
                continue;
            const int type = valeur.typeId();
            if (type == QMetaType::Double)
                flottant = true;
            else if (type == QMetaType::LongLong || type == QMetaType::Int)
                nombre = true;
            else
                texte = true;
            largeur = std::max(largeur, valeur.toString().size());
        }
        const QString nom = NomDeChamp(colonnes.fieldName(c), structure);
        // 254 is the widest character field dBase allows.
        if (texte || !(nombre || flottant))
            structure.AjouterCaractere(nom, static_cast<int>(std::min<qsizetype>(largeur, 254)));
        else
            structure.AjouterNumerique(nom, 20, flottant ? DecimalesFlottants : 0);
    }
    return structure;
}

// Values are matched to fields by position, so each row needs at least as many values as the
// structure has fields. A refused value leaves by exception before Enregistrer is reached.
void EcrireTable(const QString& chemin, const TStructureDbf& structure, const QList<QVariantList>& lignes) {
    TTableDbf table = TTableDbf::Creer(chemin, structure);
    for (const QVariantList& ligne : lignes) {
        TEnregistrementDbf& enregistrement = table.Ajouter();
        for (int c = 0; c < structure.NombreChamps(); ++c)
            FixerValeur(enregistrement, structure.Champ(c), ligne[c], chemin);
    }
    table.Enregistrer();
}

// The in-memory database of one run, removed with its tables when the run ends.
class BaseMemoire {
public:
    // Qt connections are global and known by name, and adding one under a name in use replaces the
    // earlier one; the counter gives each run its own.
    BaseMemoire() : m_nom(QStringLiteral("ordanel_querydbf_%1").arg(++s_compteur)) {}
    ~BaseMemoire() { QSqlDatabase::removeDatabase(m_nom); }
    const QString& Nom() const { return m_nom; }

private:
    static inline quint64 s_compteur = 0;
    QString m_nom;
};

} // namespace

TQueryDBF::TQueryDBF(QString repertoireTravail) : m_repertoireTravail(std::move(repertoireTravail)) {}

TQueryDBF::~TQueryDBF() {
    Close();
}

// Setting the same text again returns at once, leaving the parameter list and its values as they
// are. Otherwise the new list is built apart, because the old one is still needed to look up
// earlier values.
void TQueryDBF::SetSQL(const QString& sql) {
    if (sql == m_sql)
        return;
    m_sql = sql;
    QList<QPair<QString, QVariant>> params;
    // The quote character that opened the current literal, or null outside one. A colon inside
    // quotes, as in '12:30', thus starts no parameter. A doubled quote closes and reopens the
    // literal, which leaves the state right.
    QChar guillemet;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!guillemet.isNull()) {
            if (c == guillemet)
                guillemet = QChar();
        } else if (c == u'\'' || c == u'"') {
            guillemet = c;
        } else if (c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            qsizetype fin = i + 1;
            while (fin < sql.size() && (sql[fin].isLetterOrNumber() || sql[fin] == u'_'))
                ++fin;
            const QString nom = sql.mid(i + 1, fin - i - 1);
            // A parameter used several times, in whatever case, gets a single entry under its
            // first spelling.
            const bool connu = std::any_of(params.begin(), params.end(), [&](const auto& p) {
                return p.first.compare(nom, Qt::CaseInsensitive) == 0;
            });
            if (!connu) {
                QVariant valeur;
                // Carries over the value set under the former statement; a new name starts as an
                // invalid QVariant.
                for (const auto& ancien : m_params)
                    if (ancien.first.compare(nom, Qt::CaseInsensitive) == 0)
                        valeur = ancien.second;
                params.append({nom, valeur});
            }
            // The loop's own increment then lands on the first character after the name.
            i = fin - 1;
        }
    }
    m_params = params;
}

// Gives a reference so that the caller can assign the value in place. It must not be kept across
// SetSQL, which replaces the list it points into.
QVariant& TQueryDBF::ParamByName(const QString& nom) {
    for (auto& param : m_params)
        if (param.first.compare(nom, Qt::CaseInsensitive) == 0)
            return param.second;
    throw EFichier(QString(),
                   QStringLiteral("Paramètre « ") + nom + QStringLiteral(" » introuvable dans la requête"));
}

const TTableDbf& TQueryDBF::Table() const {
    if (!m_table)
        throw EFichier(QString(), QStringLiteral("La requête sur les fichiers dBase n'est pas ouverte"));
    return *m_table;
}

void TQueryDBF::Close() {
    if (!m_table)
        return;
    // The path is copied first because it goes away with the table, and the table is released
    // before its file is deleted.
    const QString resultat = m_table->Chemin();
    m_table.reset();
    // The suffix check keeps the deletion to result files: a source file ends in ".dbf".
    if (QFileInfo(resultat).suffix().compare(QStringLiteral("tmp"), Qt::CaseInsensitive) == 0)
        QFile::remove(resultat);
}

// Joins a random number and the low 32 bits of a millisecond clock, and tries again while the name
// is taken. After ten taken names it gives up with EFichier.
QString TQueryDBF::NomFichierTemporaire() const {
    const auto tics = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const QDir dossier(m_repertoireTravail);
    for (int essai = 0; essai < EssaisNomTemporaire; ++essai) {
        const QString nom = QString::number(QRandomGenerator::global()->bounded(2147483647U)) +
                            QLatin1Char('_') + QString::number(static_cast<quint32>(tics.count())) +
                            QStringLiteral(".tmp");
        if (!QFileInfo::exists(dossier.filePath(nom)))
            return dossier.filePath(nom);
    }
    throw EFichier(m_repertoireTravail, QStringLiteral("erreur à la création d'un dbf temporaire"));
}

void TQueryDBF::Open() {
    Close();
    // The statement finishes in memory before anything is written, so an SQL error leaves the
    // dBase files as they were. The previous result is already closed by then, and the component
    // stays inactive on failure.
    const Resultat resultat = ExecuterSQL();
    if (!resultat.FichierModifie.isEmpty())
        EcrireTable(resultat.FichierModifie, resultat.Structure, resultat.Lignes);
    const QString fichier = NomFichierTemporaire();
    EcrireTable(fichier, resultat.Structure, resultat.Lignes);
    // Close finds the temporary file through m_table, which is not set if opening fails, so the
    // file has to be removed here.
    try {
        m_table = TTableDbf::Ouvrir(fichier);
    } catch (...) {
        QFile::remove(fichier);
        throw;
    }
}

// Loads each named file into its own table, runs the statement there and collects the rows.
// Changes made by the statement exist in memory alone until Open writes them out.
TQueryDBF::Resultat TQueryDBF::ExecuterSQL() const {
    const QString dossier = m_tablePath.trimmed();
    const QStringList noms = NomsDeFichiers(m_sql, dossier);
    QString requete = m_sql;
    // Must follow the same case-insensitive rule as NomsDeFichiers, so that the names in the
    // statement match the tables created below: "FVZAC1.dbf" becomes "FVZAC1__dbf".
    requete.replace(QStringLiteral(".dbf"), SuffixeTable, Qt::CaseInsensitive);
    const auto refuser = [&](const QSqlError& erreur) {
        return EFichier::Echec(QStringLiteral("Requête impossible sur les fichiers dBase de"), dossier,
                               erreur.text() + QStringLiteral(" (") + m_sql.trimmed() + QLatin1Char(')'));
    };

    Resultat resultat;
    // Declared before the connection and its queries so that it is destroyed after them: Qt
    // requires a connection to be out of use when removeDatabase is called.
    const BaseMemoire nomBase;
    QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomBase.Nom());
    base.setDatabaseName(QStringLiteral(":memory:"));
    if (!base.open())
        throw refuser(base.lastError());

    // Both lists follow the order of noms, so their first entries describe the file that a
    // modifying statement rewrites.
    QList<TStructureDbf> structures;
    QStringList chemins;
    for (const QString& nom : noms) {
        const TTableDbf table = TTableDbf::Ouvrir(QDir(dossier).filePath(nom + QStringLiteral(".dbf")));
        const TStructureDbf& structure = table.Structure();
        QStringList colonnes;
        QStringList marques;
        // Columns are created in field order, which the positional "?" marks below and the later
        // SELECT * both rely on.
        for (int c = 0; c < structure.NombreChamps(); ++c) {
            colonnes.append(Identifiant(structure.Champ(c).Nom) + QLatin1Char(' ') +
                            TypeSql(structure.Champ(c)));
            marques.append(QStringLiteral("?"));
        }
        QSqlQuery creation(base);
        if (!creation.exec(QStringLiteral("CREATE TABLE ") + Identifiant(nom + SuffixeTable) +
                           QLatin1Char('(') + colonnes.join(QLatin1Char(',')) + QLatin1Char(')')))
            throw refuser(creation.lastError());
        // One transaction for the whole file spares SQLite a commit per inserted row.
        base.transaction();
        QSqlQuery insertion(base);
        if (!insertion.prepare(QStringLiteral("INSERT INTO ") + Identifiant(nom + SuffixeTable) +
                               QStringLiteral(" VALUES(") + marques.join(QLatin1Char(',')) +
                               QLatin1Char(')')))
            throw refuser(insertion.lastError());
        for (const TEnregistrementDbf& enregistrement : table.Enregistrements()) {
            for (int c = 0; c < structure.NombreChamps(); ++c)
                insertion.bindValue(c, ValeurSql(enregistrement, structure.Champ(c)));
            if (!insertion.exec())
                throw refuser(insertion.lastError());
        }
        base.commit();
        structures.append(structure);
        chemins.append(table.Chemin());
    }

    // A SELECT may do without a file, but any other statement needs a first one to write back;
    // without this check, first() below would be called on empty lists.
    if (!EstSelect(m_sql) && noms.isEmpty())
        throw EFichier::Echec(QStringLiteral("Requête impossible sur les fichiers dBase de"), dossier,
                              QStringLiteral("la requête ne nomme aucun fichier"));
    QSqlQuery requeteSql(base);
    requeteSql.setForwardOnly(true);
    if (!requeteSql.prepare(requete))
        throw refuser(requeteSql.lastError());
    // m_params holds names without their colon, while Qt expects it. A parameter left unset is
    // bound as NULL.
    for (const auto& param : m_params)
        requeteSql.bindValue(QLatin1Char(':') + param.first, param.second);
    if (!requeteSql.exec())
        throw refuser(requeteSql.lastError());
    // A modifying statement returns no rows of its own, so the first table is read again in full;
    // these rows replace the file's content and are also what the component shows.
    if (!EstSelect(m_sql)) {
        resultat.FichierModifie = chemins.first();
        resultat.Structure = structures.first();
        if (!requeteSql.exec(QStringLiteral("SELECT * FROM ") + Identifiant(noms.first() + SuffixeTable)))
            throw refuser(requeteSql.lastError());
    }
    const QSqlRecord colonnes = requeteSql.record();
    while (requeteSql.next()) {
        QVariantList ligne;
        for (int c = 0; c < colonnes.count(); ++c)
            ligne.append(requeteSql.value(c));
        resultat.Lignes.append(ligne);
    }
    // A row the engine could not produce ends the loop like the last one.
    if (requeteSql.lastError().isValid())
        throw refuser(requeteSql.lastError());
    // A changed file keeps its own field types and widths; deducing them from the values would
    // alter its layout.
    if (resultat.FichierModifie.isEmpty())
        resultat.Structure = StructureDuResultat(colonnes, resultat.Lignes);
    return resultat;
}
