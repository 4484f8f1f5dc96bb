#pragma once

#include <QString>
#include <QStringList>

// A text file of the academic upload: one line per record, every field (the last included) followed by
// "|", every line (the last included) ended by CR LF, text in Windows ANSI (TexteAnsi). A value holding
// "|" or a line break would shift the fields of the line: it is refused (EFichier naming the file, the
// line and the field) rather than changed, since the upload's figures must reach the academy as they are.
// The file is written whole, replacing the previous one only once complete.
class TFichierPipe {
public:
    explicit TFichierPipe(QString chemin) : m_chemin(std::move(chemin)) {}

    const QString& Chemin() const { return m_chemin; }
    int NombreLignes() const { return static_cast<int>(m_lignes.size()); }

    void AjouterLigne(const QStringList& champs);
    // Writes the lines; no line gives an empty file.
    void Enregistrer() const;

private:
    QString m_chemin;
    QStringList m_lignes;
};
