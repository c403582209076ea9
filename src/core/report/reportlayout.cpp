/*
 * Looks up and edits a layout's five fixed bands and their controls by name. The constructor names
 * every band through bandName, which is what lets the name-based band lookup find them. Control
 * lookups go band first, then control, both case-insensitive and taking the first match. The
 * setters narrow the lookup to one control kind and report whether a control was found, and
 * detailFields gives the renderer the field order its rows are read in.
 */
#include "report/reportlayout.h"

namespace kelvane::report {

// Linear search: of two controls with the same name, only the first is ever found.
ReportControl *ReportBand::control(const QString &controlName) {
    for (ReportControl &control : controls) {
        if (control.name.compare(controlName, Qt::CaseInsensitive) == 0)
            return &control;
    }
    return nullptr;
}

const ReportControl *ReportBand::control(const QString &controlName) const {
    return const_cast<ReportBand *>(this)->control(controlName);
}

ReportControl &ReportBand::add(const ReportControl &control) {
    controls.append(control);
    // The reference points into the vector, so a later add may move the control and leave it
    // dangling.
    return controls.last();
}

ReportLayout::ReportLayout(const QString &name, int width) : m_name(name), m_width(width) {
    // Band lookups by name depend on these names; the detail, for example, becomes "Section1".
    for (int kind = 0; kind < BandCount; ++kind)
        m_bands[kind].name = bandName(BandKind(kind));
}

QString ReportLayout::bandName(BandKind kind) {
    switch (kind) {
    case BandKind::ReportHeader:
        return QStringLiteral("Section4");
    case BandKind::PageHeader:
        return QStringLiteral("Section2");
    case BandKind::Detail:
        return QStringLiteral("Section1");
    case BandKind::PageFooter:
        return QStringLiteral("Section3");
    case BandKind::ReportFooter:
        return QStringLiteral("Section5");
    }
    return QString();
}

ReportBand *ReportLayout::band(const QString &name) {
    for (ReportBand &band : m_bands) {
        if (band.name.compare(name, Qt::CaseInsensitive) == 0)
            return &band;
    }
    return nullptr;
}

ReportControl *ReportLayout::control(const QString &bandName, const QString &name) {
    ReportBand *found = band(bandName);
    return found ? found->control(name) : nullptr;
}

ReportControl *ReportLayout::control(const QString &bandName, const QString &name,
                                     ReportControl::Kind kind) {
    ReportControl *found = control(bandName, name);
    // A control of the right name but another kind counts as absent, so setCaption on a text box
    // returns false.
    return found && found->kind == kind ? found : nullptr;
}

bool ReportLayout::setCaption(const QString &bandName, const QString &name,
                              const QString &caption) {
    ReportControl *target = control(bandName, name, ReportControl::Kind::Label);
    if (target)
        target->caption = caption;
    return target;
}

bool ReportLayout::setPicture(const QString &bandName, const QString &name, const QImage &picture) {
    ReportControl *target = control(bandName, name, ReportControl::Kind::Image);
    if (target)
        target->picture = picture;
    return target;
}

bool ReportLayout::setFormat(const QString &bandName, const QString &name,
                             const DataFormat &format) {
    ReportControl *target = control(bandName, name, ReportControl::Kind::TextBox);
    if (target)
        target->format = format;
    return target;
}

QStringList ReportLayout::detailFields() const {
    QStringList fields;
    // Duplicates are dropped case-insensitively, keeping the first spelling: boxes bound to
    // "Score" and then "score" give one field, "Score".
    for (const ReportControl &control : band(BandKind::Detail).controls) {
        if (control.kind == ReportControl::Kind::TextBox && !control.field.isEmpty() &&
            !fields.contains(control.field, Qt::CaseInsensitive))
            fields << control.field;
    }
    return fields;
}

} // namespace kelvane::report
