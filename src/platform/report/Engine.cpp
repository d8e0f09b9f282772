#include "Engine.h"

#include "Render.h"

#include "platform/script/Convert.h"
#include "platform/script/Error.h"
#include "platform/sys/DateText.h"
#include "platform/sys/FloatText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QScopeGuard>
#include <QSet>

#include <cmath>
#include <map>
#include <memory>

namespace report {

ReportError::ReportError(const QString& objectName, const QString& expression, const QString& cause)
    : objectName_(objectName), expression_(expression), cause_(cause) {
    message_ =
        QStringLiteral("Помилка у виразі «%1» об'єкта %2: %3")
            .arg(expression, objectName.isEmpty() ? QStringLiteral("звіту") : objectName, cause);
    utf8_ = message_.toUtf8();
}

void Variables::set(const QString& name, const script::Value& value) {
    for (auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    items_.emplace_back(name, value);
}

std::optional<script::Value> Variables::value(const QString& name) const {
    for (const auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) return item.second;
    return std::nullopt;
}

// ---- display formats ----

namespace {

QString plainText(const script::Value& v) {
    using T = script::Value::Type;
    switch (v.type()) {
    case T::Null:
        return {};
    case T::String:
        return v.string();
    case T::Boolean:
        return v.boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case T::Integer:
        return QString::number(v.integer());
    case T::Real:
        return sys::floatToText(v.real());
    case T::DateTime:
        return script::formatDateTime(v.dateTime());
    }
    return {};
}

std::optional<double> numberOf(const script::Value& v) {
    if (v.type() == script::Value::Type::Integer) return double(v.integer());
    if (v.type() == script::Value::Type::Real) return v.real();
    if (v.type() == script::Value::Type::String) return script::parseNumber(v.string());
    return std::nullopt;
}

// "%2.2n" and its kin: n grouped thousands, f fixed, d whole, m money (as n), e and g the
// general form.
std::optional<QString> printfMask(const QString& format) {
    qsizetype i = 1;
    while (i < format.size() && format.at(i).isDigit())
        ++i;
    int decimals = -1;
    if (i < format.size() && format.at(i) == QLatin1Char('.')) {
        ++i;
        const qsizetype start = i;
        while (i < format.size() && format.at(i).isDigit())
            ++i;
        decimals = format.mid(start, i - start).toInt();
    }
    if (i + 1 != format.size()) return std::nullopt;
    const QChar kind = format.at(i).toLower();
    const auto fraction = [&](int fallback) {
        const int n = std::min(decimals < 0 ? fallback : decimals, 15);
        return n > 0 ? QLatin1Char('.') + QString(n, QLatin1Char('0')) : QString();
    };
    if (kind == QLatin1Char('n') || kind == QLatin1Char('m'))
        return QStringLiteral("#,##0") + fraction(2);
    if (kind == QLatin1Char('f')) return QStringLiteral("0") + fraction(2);
    if (kind == QLatin1Char('d')) return QStringLiteral("0");
    if (kind == QLatin1Char('e') || kind == QLatin1Char('g')) return QString();
    return std::nullopt;
}

} // namespace

QString formatValue(const script::Value& value, const QString& displayFormat) {
    if (displayFormat.isEmpty() || value.isNull()) return plainText(value);
    const bool printf = displayFormat.startsWith(QLatin1Char('%'));
    if (value.type() == script::Value::Type::DateTime)
        return printf ? plainText(value)
                      : sys::formatDateTime(displayFormat, script::toQDateTime(value.dateTime()));
    const auto number = numberOf(value);
    if (!number) return plainText(value);
    if (printf) {
        const auto mask = printfMask(displayFormat);
        if (!mask) return plainText(value);
        return mask->isEmpty() ? sys::floatToText(*number) : sys::formatFloat(*mask, *number);
    }
    return sys::formatFloat(displayFormat, *number);
}

namespace {

using script::Value;

// ---- expressions as the report writes them ----

enum class AggregateKind { Sum, Count, Min, Max, Avg };

struct Aggregate {
    AggregateKind kind = AggregateKind::Sum;
    const Band* dataBand = nullptr;
    const Band* holder = nullptr;            // the band whose printing ends the aggregate's span
    struct CompiledText* argument = nullptr; // empty for COUNT
    QString objectName;                      // the object that shows it, for messages
    // The running state.
    double sum = 0;
    qint64 count = 0;
    Value extreme;
    void reset() {
        sum = 0;
        count = 0;
        extreme = Value();
    }
};

// What a placeholder name of a rewritten expression stands for.
struct Reference {
    enum class Kind { Field, Name, Aggregate } kind = Kind::Name;
    QString dataset, field; // Field
    QString name;           // Name
    int aggregate = -1;     // Aggregate
};

struct CompiledText {
    QString text; // as the template writes it
    script::Expression expression;
    std::vector<Reference> references; // "__rN" is references[N]
    // The whole expression is one field: printed with the data's own text when the object has
    // no display format.
    std::optional<Reference> soleField;
};

bool isNameStart(QChar c) {
    return c == QLatin1Char('_') || c.isLetter();
}
bool isNameChar(QChar c) {
    return c == QLatin1Char('_') || c.isLetterOrNumber();
}

const std::pair<const char*, AggregateKind> aggregateNames[] = {{"SUM", AggregateKind::Sum},
                                                                {"COUNT", AggregateKind::Count},
                                                                {"MIN", AggregateKind::Min},
                                                                {"MAX", AggregateKind::Max},
                                                                {"AVG", AggregateKind::Avg}};

// A compile-time fault of a report text: the caller adds the object and the text.
struct RewriteError {
    QString cause;
};

class Compiler {
public:
    Compiler(const Template& t, const script::Engine& engine) : t_(t), engine_(engine) {}

    // Rewrites the report's spellings (dataset."Field", <name>, aggregates) into names the
    // expression language reads, and compiles.
    // nested: an aggregate's argument inside the text being compiled.
    CompiledText* compile(const QString& text, const Band* holder, const QString& objectName,
                          bool nested = false) {
        auto compiled = std::make_unique<CompiledText>();
        compiled->text = text;
        QString rewritten;
        const bool outermost = !nested;
        if (outermost) object_ = objectName;
        try {
            rewritten = rewrite(text, *compiled, holder);
            compiled->expression = engine_.compile(rewritten);
        } catch (const RewriteError& e) {
            throw ReportError(object_, text, e.cause);
        } catch (const script::Error& e) {
            // The cause alone: the place in the message would count in the rewritten text.
            throw ReportError(object_, text, e.cause());
        } catch (const ReportError& e) {
            // From an aggregate's argument: the whole text names the place better.
            if (!outermost) throw;
            throw ReportError(object_, text, e.cause());
        }
        if (rewritten.trimmed() == QLatin1String("__r0") && compiled->references.size() == 1 &&
            compiled->references[0].kind == Reference::Kind::Field)
            compiled->soleField = compiled->references[0];
        texts_.push_back(std::move(compiled));
        return texts_.back().get();
    }

    std::vector<std::unique_ptr<Aggregate>> aggregates;

private:
    QString placeholder(CompiledText& c, Reference r) {
        c.references.push_back(std::move(r));
        return QStringLiteral(" __r%1 ").arg(c.references.size() - 1);
    }

    // Reads a name at i: letters, digits and '_'; empty when there is none.
    static QString nameAt(const QString& s, qsizetype& i) {
        if (i >= s.size() || !isNameStart(s.at(i))) return {};
        const qsizetype start = i;
        while (i < s.size() && isNameChar(s.at(i)))
            ++i;
        return s.mid(start, i - start);
    }

    // After a dataset's name: ."Field" or .Field; empty when there is neither.
    static std::optional<QString> fieldAt(const QString& s, qsizetype& i, bool allowBare) {
        if (i + 1 >= s.size() || s.at(i) != QLatin1Char('.')) return std::nullopt;
        qsizetype j = i + 1;
        if (s.at(j) == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), j + 1);
            if (end < 0) return std::nullopt;
            i = end + 1;
            return s.mid(j + 1, end - j - 1);
        }
        if (!allowBare) return std::nullopt;
        QString field = nameAt(s, j);
        if (field.isEmpty()) return std::nullopt;
        i = j;
        return field;
    }

    static qsizetype skipString(const QString& s, qsizetype i) {
        // i at the opening quote; '' inside stands for one quote.
        for (++i; i < s.size(); ++i)
            if (s.at(i) == QLatin1Char('\'')) {
                if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
                    ++i;
                    continue;
                }
                return i + 1;
            }
        return s.size();
    }

    // The arguments of a call whose '(' is at open, split at top-level commas; end is set past
    // the ')'.
    static std::optional<QStringList> callArguments(const QString& s, qsizetype open,
                                                    qsizetype& end) {
        QStringList args;
        int depth = 0;
        qsizetype start = open + 1;
        for (qsizetype i = open; i < s.size();) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('\'')) {
                i = skipString(s, i);
                continue;
            }
            if (c == QLatin1Char('(')) ++depth;
            if (c == QLatin1Char(')') && --depth == 0) {
                args << s.mid(start, i - start);
                end = i + 1;
                if (args.size() == 1 && args.front().trimmed().isEmpty()) args.clear();
                return args;
            }
            if (c == QLatin1Char(',') && depth == 1) {
                args << s.mid(start, i - start);
                start = i + 1;
            }
            ++i;
        }
        return std::nullopt;
    }

    const Band* dataBand(const QString& name) const {
        const Band* b = t_.band(name.trimmed());
        return b && (b->type == BandType::MasterData || b->type == BandType::DetailData) ? b
                                                                                         : nullptr;
    }

    // The data band an aggregate without one sums over: the footer's own.
    const Band* defaultDataBand(const Band* holder) const {
        if (!holder) return nullptr;
        if (holder->type == BandType::DataFooter) return dataBand(holder->data);
        if (holder->type == BandType::GroupFooter) {
            const Band* header = t_.band(holder->group);
            return header ? dataBand(header->data) : nullptr;
        }
        return nullptr;
    }

    std::optional<QString> aggregateAt(const QString& s, qsizetype& i, const QString& name,
                                       CompiledText& c, const Band* holder) {
        AggregateKind kind{};
        bool found = false;
        for (const auto& [n, k] : aggregateNames)
            if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
                kind = k;
                found = true;
            }
        if (!found) return std::nullopt;
        qsizetype open = i;
        while (open < s.size() && s.at(open).isSpace())
            ++open;
        if (open >= s.size() || s.at(open) != QLatin1Char('(')) {
            // COUNT alone counts the rows of the footer's band.
            if (kind != AggregateKind::Count) return std::nullopt;
            open = -1;
        }
        QStringList args;
        qsizetype end = i;
        if (open >= 0) {
            const auto parsed = callArguments(s, open, end);
            if (!parsed) return std::nullopt;
            args = *parsed;
        }
        const Band* band = nullptr;
        const qsizetype valueArgs = kind == AggregateKind::Count ? 0 : 1;
        if (args.size() > valueArgs) {
            band = dataBand(args.at(valueArgs));
            // MIN(a, b) and MAX(a, b) of two values stay the language's own functions.
            if (!band) {
                if (kind == AggregateKind::Min || kind == AggregateKind::Max) return std::nullopt;
                throw RewriteError{QStringLiteral("«%1» не є смугою даних звіту")
                                       .arg(args.at(valueArgs).trimmed())};
            }
        } else if (args.size() < valueArgs) {
            throw RewriteError{QStringLiteral("%1: не вказано, що підсумовувати").arg(name)};
        }
        if (!band) band = defaultDataBand(holder);
        if (!band)
            throw RewriteError{
                QStringLiteral("%1: вкажіть смугу даних другим аргументом").arg(name)};
        auto agg = std::make_unique<Aggregate>();
        agg->kind = kind;
        agg->dataBand = band;
        agg->holder = holder;
        agg->objectName = object_;
        if (valueArgs) agg->argument = compile(args.at(0), holder, object_, true);
        aggregates.push_back(std::move(agg));
        i = end;
        Reference r;
        r.kind = Reference::Kind::Aggregate;
        r.aggregate = int(aggregates.size() - 1);
        return placeholder(c, r);
    }

    QString rewrite(const QString& s, CompiledText& c, const Band* holder) {
        QString out;
        out.reserve(s.size() + 16);
        qsizetype i = 0;
        while (i < s.size()) {
            const QChar ch = s.at(i);
            if (ch == QLatin1Char('\'')) {
                const qsizetype end = skipString(s, i);
                out += s.mid(i, end - i);
                i = end;
                continue;
            }
            if (ch == QLatin1Char('{')) {
                const qsizetype end = s.indexOf(QLatin1Char('}'), i);
                const qsizetype stop = end < 0 ? s.size() : end + 1;
                out += s.mid(i, stop - i);
                i = stop;
                continue;
            }
            if (ch == QLatin1Char('<') && i + 1 < s.size() && isNameStart(s.at(i + 1))) {
                qsizetype j = i + 1;
                const QString name = nameAt(s, j);
                const auto field = fieldAt(s, j, true);
                if (j < s.size() && s.at(j) == QLatin1Char('>')) {
                    Reference r;
                    if (field) {
                        r.kind = Reference::Kind::Field;
                        r.dataset = name;
                        r.field = *field;
                    } else {
                        r.name = name;
                    }
                    out += placeholder(c, r);
                    i = j + 1;
                    continue;
                }
            }
            const bool afterName =
                i > 0 && (isNameChar(s.at(i - 1)) || s.at(i - 1) == QLatin1Char('.'));
            if (isNameStart(ch) && !afterName) {
                qsizetype j = i;
                const QString name = nameAt(s, j);
                if (const auto field = fieldAt(s, j, false)) {
                    Reference r;
                    r.kind = Reference::Kind::Field;
                    r.dataset = name;
                    r.field = *field;
                    out += placeholder(c, r);
                    i = j;
                    continue;
                }
                if (const auto agg = aggregateAt(s, j, name, c, holder)) {
                    out += *agg;
                    i = j;
                    continue;
                }
                // Date, Time and Now come from the report, so that a report prepares the same
                // through both passes.
                qsizetype k = j;
                while (k < s.size() && s.at(k).isSpace())
                    ++k;
                const bool call =
                    k < s.size() && (s.at(k) == QLatin1Char('(') || s.at(k) == QLatin1Char('.'));
                const QString upper = name.toUpper();
                if (!call && (upper == QLatin1String("DATE") || upper == QLatin1String("TIME") ||
                              upper == QLatin1String("NOW"))) {
                    Reference r;
                    r.name = upper;
                    out += placeholder(c, r);
                    i = j;
                    continue;
                }
                out += name;
                i = j;
                continue;
            }
            out += ch;
            ++i;
        }
        return out;
    }

    const Template& t_;
    const script::Engine& engine_;
    std::vector<std::unique_ptr<CompiledText>> texts_;
    QString object_;
};

// ---- the compiled template ----

struct Part {
    QString literal;
    CompiledText* expression = nullptr;
};

struct CompiledObject {
    const ReportObject* source = nullptr;
    std::vector<Part> parts; // Text, RichText: the text; Picture: the file name
};

struct CompiledBand {
    const Band* band = nullptr;
    std::vector<CompiledObject> objects;
    CompiledText* filter = nullptr;
    CompiledText* condition = nullptr;
    CompiledText* outline = nullptr;
    std::vector<Aggregate*> heldAggregates; // reset once this band has printed
    std::vector<Aggregate*> fedAggregates;  // fed by each row of this (data) band
    bool usesPage = false;                  // its texts may name the page number
};

// Splits a text at its [expression] parts. A ']' inside a quoted string of the expression does
// not end it; brackets may nest.
std::vector<Part> splitParts(const QString& text, Compiler& compiler, const Band* band,
                             const QString& objectName) {
    std::vector<Part> parts;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != QLatin1Char('[')) {
            literal += text.at(i++);
            continue;
        }
        int depth = 0;
        qsizetype j = i;
        bool inString = false;
        for (; j < text.size(); ++j) {
            const QChar c = text.at(j);
            if (c == QLatin1Char('\'')) inString = !inString;
            if (inString) continue;
            if (c == QLatin1Char('[')) ++depth;
            if (c == QLatin1Char(']') && --depth == 0) break;
        }
        if (j >= text.size())
            throw ReportError(objectName, text.mid(i), QStringLiteral("немає закривної дужки «]»"));
        if (!literal.isEmpty()) parts.push_back({literal, nullptr});
        literal.clear();
        parts.push_back(
            {QString(), compiler.compile(text.mid(i + 1, j - i - 1), band, objectName)});
        i = j + 1;
    }
    if (!literal.isEmpty()) parts.push_back({literal, nullptr});
    return parts;
}

// TotalPages, and a page header that leaves out the last page, need the page count before the
// pages are made: a first pass counts them.
bool usesTotalPages(const std::vector<CompiledBand>& bands) {
    for (const CompiledBand& b : bands)
        if (b.band->type == BandType::PageHeader && !b.band->printOnLastPage) return true;
    for (const CompiledBand& b : bands)
        for (const CompiledObject& o : b.objects)
            for (const Part& p : o.parts)
                if (p.expression &&
                    p.expression->text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                    return true;
    return false;
}

// Whether a band's texts may name the page number (TotalPages counts: a guess on the safe side).
bool usesPage(const CompiledBand& b) {
    const auto names = [](const CompiledText* t) {
        return t && t->text.contains(QLatin1String("Page"), Qt::CaseInsensitive);
    };
    if (names(b.outline)) return true;
    for (const CompiledObject& o : b.objects)
        for (const Part& p : o.parts)
            if (names(p.expression)) return true;
    return false;
}

// One row of a dataset, copied to stand in for its cursor once the cursor has moved on.
class RowCopy : public DataCursor {
public:
    explicit RowCopy(const DataCursor& row) : names_(row.fieldNames()) {
        for (const QString& name : names_) {
            values_.push_back(row.value(name));
            texts_.push_back(row.displayText(name));
        }
    }
    void first() override {}
    void next() override {}
    bool eof() const override { return false; }
    int count() const override { return 1; }
    QStringList fieldNames() const override { return names_; }
    QVariant value(const QString& field) const override {
        const qsizetype i = indexOf(field);
        return i < 0 ? QVariant() : values_[size_t(i)];
    }
    QString displayText(const QString& field) const override {
        const qsizetype i = indexOf(field);
        return i < 0 ? QString() : texts_[size_t(i)];
    }

private:
    qsizetype indexOf(const QString& field) const {
        for (qsizetype i = 0; i < names_.size(); ++i)
            if (names_.at(i).compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    QStringList names_;
    std::vector<QVariant> values_;
    std::vector<QString> texts_;
};

// A band printed, before it finds its place on a page: items measured from the block's top.
struct Block {
    double height = 0;
    std::vector<PreparedItem> items;
    // The outline entry the band adds, once its page is known.
    std::optional<PreparedReport::OutlineEntry> outline;
    bool allowSplit = false;
    bool keepWithPrevious = false;
    bool tableRow = false; // heads a page under the column header
    // The band's place in the order the body's bands print (-1: a part continued from the
    // page before), for finding the page it lands on.
    int index = -1;
    // By item, of a part continued from the page before: a text already broken into its
    // lines, one to a paragraph.
    std::vector<bool> continued;
};

// What one pass learns of the pages the body's bands land on: the page each band printed on,
// by its place in the order of printing. A band that names the page number and lands elsewhere
// than it was filled in for makes the next pass fill it in for its own page.
struct Landing {
    std::vector<int> pages;
    bool moved = false;
};

// ---- one pass over the report ----

class Run {
public:
    Run(const Template& t, std::vector<std::vector<CompiledBand>>& pages,
        std::vector<std::unique_ptr<Aggregate>>& aggregates,
        std::map<QString, CompiledText*>& variables, DataProvider& data,
        const Variables& programVariables, const QDateTime& now, int totalPages,
        const Landing& previous, QStringList& messages)
        : t_(t), pages_(pages), aggregates_(aggregates), templateVariables_(variables), data_(data),
          variables_(programVariables), now_(now), totalPages_(totalPages), previous_(previous),
          messages_(messages) {
        for (auto& a : aggregates_)
            a->reset();
    }

    PreparedReport run() {
        out_.title = t_.title;
        for (size_t p = 0; p < t_.pages.size(); ++p) {
            page_ = &t_.pages[p];
            bands_ = &pages_[p];
            runPage();
        }
        for (size_t i = 0; i < filledFor_.size(); ++i)
            if (usesPage_[i] && i < landing_.pages.size() && landing_.pages[i] != filledFor_[i])
                landing_.moved = true;
        return std::move(out_);
    }

    const Landing& landing() const { return landing_; }

private:
    const CompiledBand* find(BandType type) const {
        for (const CompiledBand& b : *bands_)
            if (b.band->type == type) return &b;
        return nullptr;
    }
    std::vector<const CompiledBand*> linked(BandType type, const QString& name,
                                            bool byGroup = false) const {
        std::vector<const CompiledBand*> out;
        for (const CompiledBand& b : *bands_)
            if (b.band->type == type && (byGroup                        ? b.band->group
                                         : type == BandType::DetailData ? b.band->master
                                                                        : b.band->data)
                                                .compare(name, Qt::CaseInsensitive) == 0)
                out.push_back(&b);
        return out;
    }

    // ---- names ----

    DataCursor* cursor(const QString& dataset) {
        const QString key = dataset.toUpper();
        if (const auto it = cursors_.find(key); it != cursors_.end()) return it->second;
        DataCursor* c = data_.cursor(dataset);
        if (!c) message(QStringLiteral("Набір даних «%1» не знайдено").arg(dataset));
        // Each pass starts every dataset on its first row: the second pass (for TotalPages) must
        // not find them where the first one left them, past their last row.
        if (c) c->first();
        cursors_[key] = c;
        return c;
    }

    void message(const QString& text) {
        if (!messages_.contains(text)) messages_ << text;
    }

    Value field(const QString& dataset, const QString& name) {
        DataCursor* c = cursor(dataset);
        if (!c || c->eof()) return Value();
        const QVariant v = c->value(name);
        if (!v.isValid() && !c->fieldNames().contains(name, Qt::CaseInsensitive))
            script::fail(QStringLiteral("У наборі даних «%1» немає поля «%2»").arg(dataset, name));
        return Value::fromVariant(v);
    }

    std::optional<Value> name(const QString& n) {
        const QString upper = n.toUpper();
        if (upper == QLatin1String("PAGE"))
            return Value(qint64(fillingFor_ > 0 ? fillingFor_ : pageNumber_));
        if (upper == QLatin1String("TOTALPAGES")) return Value(qint64(totalPages_));
        if (upper == QLatin1String("LINE")) return Value(qint64(line_));
        if (upper == QLatin1String("DATE")) return Value(now_.date());
        if (upper == QLatin1String("NOW")) return Value(now_);
        if (upper == QLatin1String("TIME"))
            return Value(QDateTime(QDate(1899, 12, 30), now_.time()));
        if (const auto v = variables_.value(n)) return v;
        if (const auto it = templateVariables_.find(upper); it != templateVariables_.end()) {
            if (depth_ > 32)
                script::fail(QStringLiteral("Змінна «%1» посилається сама на себе").arg(n));
            ++depth_;
            struct Leave {
                int& d;
                ~Leave() { --d; }
            } leave{depth_};
            return evaluate(*it->second);
        }
        const qsizetype dot = n.indexOf(QLatin1Char('.'));
        if (dot > 0) return field(n.left(dot), n.mid(dot + 1));
        return std::nullopt;
    }

    Value evaluate(const CompiledText& c) {
        return c.expression.evaluate([this, &c](const QString& n) -> std::optional<Value> {
            if (n.startsWith(QLatin1String("__r"))) {
                bool ok = false;
                const int index = n.mid(3).toInt(&ok);
                if (ok && index >= 0 && size_t(index) < c.references.size()) {
                    const Reference& r = c.references[size_t(index)];
                    switch (r.kind) {
                    case Reference::Kind::Field:
                        return field(r.dataset, r.field);
                    case Reference::Kind::Aggregate:
                        return aggregateValue(*aggregates_[size_t(r.aggregate)]);
                    case Reference::Kind::Name:
                        if (auto v = name(r.name)) return v;
                        script::fail(QStringLiteral("Невідома назва: %1").arg(r.name));
                    }
                }
            }
            return name(n);
        });
    }

    Value evaluateFor(const CompiledText& c, const QString& objectName) {
        try {
            return evaluate(c);
        } catch (const script::Error& e) {
            throw ReportError(objectName, c.text, e.message());
        } catch (const std::exception& e) {
            throw ReportError(objectName, c.text, QString::fromUtf8(e.what()));
        }
    }

    // ---- aggregates ----

    static Value aggregateValue(const Aggregate& a) {
        switch (a.kind) {
        case AggregateKind::Sum:
            return a.sum;
        case AggregateKind::Count:
            return a.count;
        case AggregateKind::Avg:
            return a.count ? Value(a.sum / double(a.count)) : Value();
        default:
            return a.extreme;
        }
    }

    void feed(const CompiledBand& data) {
        for (Aggregate* a : data.fedAggregates) {
            if (a->kind == AggregateKind::Count) {
                ++a->count;
                continue;
            }
            const Value v = evaluateFor(*a->argument, a->objectName);
            if (v.isNull()) continue;
            if (a->kind == AggregateKind::Min || a->kind == AggregateKind::Max) {
                const bool first = a->extreme.isNull();
                const auto x = numberOf(v), e = numberOf(a->extreme);
                const bool better =
                    first || (x && e && (a->kind == AggregateKind::Min ? *x < *e : *x > *e));
                if (better) a->extreme = v;
                continue;
            }
            const auto x = numberOf(v);
            if (!x)
                throw ReportError(a->objectName, a->argument->text,
                                  QStringLiteral("підсумок можливий лише для чисел, а отримано %1")
                                      .arg(script::describe(v)));
            a->sum += *x;
            ++a->count;
        }
    }

    // ---- printing a band into a block ----

    QString fill(const CompiledObject& o, bool html, QVariant* sole) {
        const ReportObject& src = *o.source;
        QString text;
        for (const Part& p : o.parts) {
            if (!p.expression) {
                text += p.literal;
                continue;
            }
            const Value v = evaluateFor(*p.expression, src.name);
            QString piece;
            const auto number = numberOf(v);
            if (src.hideZeros && v.isNumber() && number && *number == 0) {
                piece.clear();
            } else if (src.displayFormat.isEmpty() && p.expression->soleField && !v.isNull()) {
                DataCursor* c = cursor(p.expression->soleField->dataset);
                piece = c ? c->displayText(p.expression->soleField->field) : plainText(v);
            } else {
                piece = formatValue(v, src.displayFormat);
            }
            if (sole && o.parts.size() == 1 && (v.isNumber() || v.type() == Value::Type::DateTime))
                *sole = v.toVariant();
            text += html ? piece.toHtmlEscaped() : piece;
        }
        return text;
    }

    QImage picture(const CompiledObject& o) {
        const ReportObject& src = *o.source;
        if (!src.pictureData.isEmpty()) {
            QImage image = QImage::fromData(src.pictureData);
            if (image.isNull())
                message(QStringLiteral("Зображення об'єкта %1 пошкоджене").arg(src.name));
            return image;
        }
        QString file = fill(o, false, nullptr).trimmed();
        if (file.isEmpty()) return {};
        if (QFileInfo(file).isRelative() && !t_.fileName.isEmpty())
            file = QFileInfo(t_.fileName).dir().filePath(file);
        QImage image(file);
        if (image.isNull())
            message(QStringLiteral("Не вдається відкрити зображення «%1» (об'єкт %2)")
                        .arg(QDir::toNativeSeparators(file), src.name));
        return image;
    }

    Block render(const CompiledBand& cb) {
        const Band& band = *cb.band;
        Block block;
        block.height = band.height;
        double grown = band.height;
        for (const CompiledObject& o : cb.objects) {
            const ReportObject& src = *o.source;
            PreparedItem item;
            item.name = src.name;
            item.rect = src.rect;
            item.style = src.style;
            item.frame = src.frame;
            item.fill = src.fill;
            item.displayFormat = src.displayFormat;
            switch (src.kind) {
            case ReportObject::Kind::Text:
                item.kind = PreparedItem::Kind::Text;
                item.text = fill(o, false, &item.value);
                if (src.stretch && band.stretch)
                    item.rect.setHeight(std::max(
                        src.rect.height(), textHeight(item.text, item.style, src.rect.width())));
                break;
            case ReportObject::Kind::RichText:
                item.kind = PreparedItem::Kind::RichText;
                item.text = fill(o, true, nullptr);
                if (src.stretch && band.stretch)
                    item.rect.setHeight(
                        std::max(src.rect.height(),
                                 richTextHeight(item.text, item.style, src.rect.width())));
                break;
            case ReportObject::Kind::Line:
                item.kind = PreparedItem::Kind::Line;
                break;
            case ReportObject::Kind::Rect:
                item.kind = PreparedItem::Kind::Rect;
                break;
            case ReportObject::Kind::Picture: {
                item.kind = PreparedItem::Kind::Picture;
                item.picture = picture(o);
                if (!item.picture.isNull() && src.keepAspectRatio) {
                    QSizeF fitted =
                        QSizeF(item.picture.size()).scaled(src.rect.size(), Qt::KeepAspectRatio);
                    item.rect = QRectF(src.rect.topLeft() +
                                           QPointF((src.rect.width() - fitted.width()) / 2,
                                                   (src.rect.height() - fitted.height()) / 2),
                                       fitted);
                }
                break;
            }
            }
            if (item.kind != PreparedItem::Kind::Line) grown = std::max(grown, item.rect.bottom());
            block.items.push_back(std::move(item));
        }
        if (band.stretch && grown > band.height) {
            // Objects that reach the band's bottom edge follow it down, so that the cells of a
            // table row keep one height.
            for (size_t i = 0; i < block.items.size(); ++i) {
                const ReportObject& src = *cb.objects[i].source;
                PreparedItem& item = block.items[i];
                if (item.kind != PreparedItem::Kind::Line &&
                    item.kind != PreparedItem::Kind::Picture &&
                    std::abs(src.rect.bottom() - band.height) < 0.01)
                    item.rect.setBottom(grown);
            }
            block.height = grown;
        }
        if (cb.outline) {
            const Value caption = evaluateFor(*cb.outline, band.name);
            block.outline = PreparedReport::OutlineEntry{plainText(caption), 0, outlineLevel_};
        }
        for (Aggregate* a : cb.heldAggregates)
            a->reset();
        return block;
    }

    // ---- pages ----

    double bottomLimit() const {
        const CompiledBand* footer = find(BandType::PageFooter);
        return page_->printedSize().height() - page_->margins.bottom() -
               (footer ? footer->band->height : 0);
    }

    void put(Block& b) {
        if (b.index >= 0) {
            if (landing_.pages.size() <= size_t(b.index))
                landing_.pages.resize(size_t(b.index) + 1);
            landing_.pages[size_t(b.index)] = pageNumber_;
        }
        if (b.outline) {
            b.outline->page = int(out_.pages.size()) - 1;
            out_.outline.push_back(*b.outline);
            b.outline.reset();
        }
        PreparedPage& page = out_.pages.back();
        for (PreparedItem& item : b.items) {
            item.rect.translate(page_->margins.left(), y_);
            page.items.push_back(std::move(item));
        }
        y_ += b.height;
    }

    void startPage() {
        PreparedPage page;
        page.size = page_->printedSize();
        page.landscape = page_->landscape;
        out_.pages.push_back(std::move(page));
        ++pageNumber_;
        y_ = page_->margins.top();
        titleAbove_ = false;
        if (const CompiledBand* h = find(BandType::PageHeader);
            h && (pageNumber_ > 1 || h->band->printOnFirstPage) && !titlePending_ &&
            (h->band->printOnLastPage || pageNumber_ != totalPages_)) {
            Block b = render(*h);
            put(b);
        }
        chain_.clear();
        dueHeader_.reset();
        if (const CompiledBand* h = find(BandType::ColumnHeader); h && !titlePending_) {
            Block b = render(*h);
            // After the first page it waits for the table's next band (see findTableBands): a
            // page that goes on with bands outside the table, such as the summary, does not open
            // with the table's header.
            if (repeatHeader_) {
                bodyTop_ = y_ + b.height;
                dueHeader_ = std::move(b);
                return;
            }
            put(b);
        }
        bodyTop_ = y_;
    }

    // The column header waiting at the top of a page prints above a row of its table and gives
    // way to any other band.
    void settleHeader(const Block& b) {
        if (!dueHeader_) return;
        Block header = std::move(*dueHeader_);
        dueHeader_.reset();
        if (b.tableRow)
            put(header);
        else
            bodyTop_ = y_;
    }

    void finishPage(bool last) {
        const CompiledBand* f = find(BandType::PageFooter);
        if (!f) return;
        if (pageNumber_ == 1 && !f->band->printOnFirstPage) return;
        if (last && !f->band->printOnLastPage) return;
        Block b = render(*f);
        y_ = page_->printedSize().height() - page_->margins.bottom() - b.height;
        put(b);
    }

    void newPage() {
        finishPage(false);
        startPage();
    }

    // The room a band has on a page that holds only its headers.
    double freshRoom() const { return bottomLimit() - bodyTop_; }

    // Cuts a block at height h: what stays on this page and the rest. On a page that already
    // holds something, an object at the block's top that cannot keep a whole line here makes
    // the cut impossible (nullopt): the block belongs on the next page.
    static std::optional<std::pair<Block, Block>> split(Block b, double h, bool fresh) {
        Block first, rest;
        first.height = h;
        first.outline = std::move(b.outline);
        first.index = b.index;
        rest.allowSplit = b.allowSplit;
        rest.tableRow = b.tableRow;
        rest.height = b.height - h;
        const auto toRest = [&rest](PreparedItem&& item, bool continued) {
            rest.items.push_back(std::move(item));
            rest.continued.push_back(continued);
        };
        for (size_t i = 0; i < b.items.size(); ++i) {
            PreparedItem& item = b.items[i];
            if (item.rect.bottom() <= h + 0.001) {
                first.items.push_back(std::move(item));
                continue;
            }
            if (item.rect.top() >= h - 0.001) {
                item.rect.translate(0, -h);
                toRest(std::move(item), i < b.continued.size() && b.continued[i]);
                continue;
            }
            if (item.kind == PreparedItem::Kind::Text && item.style.rotation == 0) {
                // Each line, once laid out, takes one line again: the parts are measured by
                // counting their lines, and a text continued from the page before is not laid
                // out anew (a text cut over many pages would be laid out once for each).
                const bool continued = i < b.continued.size() && b.continued[i];
                std::vector<TextLine> lines;
                if (!continued)
                    lines =
                        layoutText(item.text, item.style, item.rect.width(), item.rect.height());
                const qsizetype count =
                    continued ? item.text.count(QLatin1Char('\n')) + 1 : qsizetype(lines.size());
                // The text of lines [from, to), one to a paragraph.
                const auto joined = [&](qsizetype from, qsizetype to) {
                    if (continued) {
                        qsizetype start = 0;
                        for (qsizetype k = 0; k < from; ++k)
                            start = item.text.indexOf(QLatin1Char('\n'), start) + 1;
                        if (to >= count) return item.text.mid(start);
                        qsizetype end = start;
                        for (qsizetype k = from; k < to; ++k)
                            end = item.text.indexOf(QLatin1Char('\n'), end) + 1;
                        return item.text.mid(start, end - 1 - start);
                    }
                    QStringList part;
                    for (qsizetype k = from; k < to; ++k)
                        part << lines[size_t(k)].text.trimmed();
                    return part.join(QLatin1Char('\n'));
                };
                // As many whole lines as fit above the cut with the text's inner padding.
                const double above = h - item.rect.top();
                qsizetype fit =
                    std::min(count, qsizetype(std::floor(above / lineHeight(item.style))));
                while (fit > 0 && linesHeight(fit, item.style) > above + 0.001)
                    --fit;
                if (fit >= count || item.text.isEmpty()) {
                    // The text ends above the cut: the cell goes on below it, empty, framed and
                    // filled as it is, so that the row's frame is closed on both pages.
                    PreparedItem upper = item;
                    upper.rect.setBottom(h);
                    item.text.clear();
                    item.value = QVariant();
                    item.rect =
                        QRectF(item.rect.left(), 0, item.rect.width(), item.rect.bottom() - h);
                    first.items.push_back(std::move(upper));
                    toRest(std::move(item), false);
                    continue;
                }
                if (fit > 0) {
                    PreparedItem upper = item;
                    upper.text = joined(0, fit);
                    upper.rect.setBottom(h);
                    upper.value = QVariant();
                    item.text = joined(fit, count);
                    // The continued part holds every line it carries, padding included.
                    const double needed = linesHeight(count - fit, item.style);
                    item.rect = QRectF(item.rect.left(), 0, item.rect.width(),
                                       std::max(item.rect.bottom() - h, needed));
                    rest.height = std::max(rest.height, item.rect.bottom());
                    first.items.push_back(std::move(upper));
                    toRest(std::move(item), true);
                    continue;
                }
            }
            if (item.kind == PreparedItem::Kind::Rect) {
                PreparedItem upper = item;
                upper.rect.setBottom(h);
                item.rect = QRectF(item.rect.left(), 0, item.rect.width(), item.rect.bottom() - h);
                first.items.push_back(std::move(upper));
                toRest(std::move(item), false);
                continue;
            }
            // Already at the top of the band's part: on a page with room for nothing else, it
            // cannot move anywhere better, so it is cut off here rather than pushed on from page
            // to page; under other bands the whole block starts the next page instead.
            if (item.rect.top() <= 0.001) {
                if (!fresh) return std::nullopt;
                item.rect.setBottom(h);
                first.items.push_back(std::move(item));
                continue;
            }
            // Whole to the next page, from its top.
            const double shift = item.rect.top();
            item.rect.translate(0, -shift);
            rest.height = std::max(rest.height, item.rect.bottom());
            toRest(std::move(item), i < b.continued.size() && b.continued[i]);
        }
        // A continued text that needs more room than the band had left makes the rest taller;
        // the objects that reached the band's bottom edge follow, so that a row keeps one height.
        const double cutHeight = b.height - h;
        if (rest.height > cutHeight + 0.001)
            for (PreparedItem& item : rest.items)
                if (item.kind != PreparedItem::Kind::Line &&
                    item.kind != PreparedItem::Kind::Picture &&
                    std::abs(item.rect.bottom() - cutHeight) < 0.01)
                    item.rect.setBottom(rest.height);
        return std::pair{std::move(first), std::move(rest)};
    }

    void place(Block b) {
        if (pending_) {
            held_.push_back(std::move(b));
            return;
        }
        for (int guard = 0; guard < 10000; ++guard) {
            settleHeader(b);
            const double room = bottomLimit() - y_;
            if (b.height <= room + 0.001) {
                placed(b);
                put(b);
                return;
            }
            // A page that holds only its headers; under the report title the next page has more
            // room.
            const bool fresh = y_ <= bodyTop_ + 0.001 && !titleAbove_;
            // A band that may not be cut starts on a new page; one that does not fit even there is
            // cut all the same, as nothing else would print it.
            if (!b.allowSplit && !fresh) {
                nextPageFor(b);
                continue;
            }
            if (room <= 0.5) {
                if (fresh) { // nothing fits on an empty page: print it cut off rather than loop
                    b.height = std::max(0.0, room);
                    put(b);
                    chain_.clear();
                    return;
                }
                nextPageFor(b);
                continue;
            }
            auto parts = split(b, room, fresh);
            if (!parts) {
                nextPageFor(b);
                continue;
            }
            put(parts->first);
            newPage();
            b = std::move(parts->second);
        }
    }

    // A band that fits whole where it is put: the bands that keep with it may take it along to
    // the next page.
    void placed(Block& b) {
        if (!b.keepWithPrevious) chain_.clear();
        Placed p;
        p.firstItem = out_.pages.back().items.size();
        p.top = y_;
        std::vector<PreparedItem> items = std::move(b.items);
        p.shape = b;
        b.items = std::move(items);
        if (b.outline) p.outline = out_.outline.size();
        chain_.push_back(std::move(p));
    }

    // A new page for a band that did not fit. One that keeps with the band before it takes
    // that band along (and those that keep with theirs in turn), unless they already open the
    // page's body or would not fit on a new page with it.
    void nextPageFor(const Block& b) {
        double total = b.allowSplit ? 0 : b.height;
        for (const Placed& p : chain_)
            total += p.shape.height;
        if (!b.keepWithPrevious || chain_.empty() || chain_.front().top <= bodyTop_ + 0.001 ||
            total > freshRoom() + 0.001) {
            newPage();
            return;
        }
        // Takes the chain's items back off the page, as blocks measured from their own tops.
        PreparedPage& page = out_.pages.back();
        std::vector<Block> moved;
        for (size_t i = 0; i < chain_.size(); ++i) {
            const Placed& p = chain_[i];
            const size_t end = i + 1 < chain_.size() ? chain_[i + 1].firstItem : page.items.size();
            Block m = p.shape;
            for (size_t k = p.firstItem; k < end; ++k) {
                PreparedItem item = std::move(page.items[k]);
                item.rect.translate(-page_->margins.left(), -p.top);
                m.items.push_back(std::move(item));
            }
            moved.push_back(std::move(m));
        }
        for (auto it = chain_.rbegin(); it != chain_.rend(); ++it)
            if (it->outline) out_.outline.erase(out_.outline.begin() + qsizetype(*it->outline));
        page.items.erase(page.items.begin() + qsizetype(chain_.front().firstItem),
                         page.items.end());
        y_ = chain_.front().top;
        newPage();
        for (Block& m : moved)
            place(std::move(m));
    }

    void beginTogether() { ++pending_; }
    void endTogether() {
        if (--pending_ > 0) return;
        std::vector<Block> blocks = std::move(held_);
        held_.clear();
        double total = 0;
        for (const Block& b : blocks)
            total += b.height;
        if (total > bottomLimit() - y_ + 0.001 && total <= freshRoom() + 0.001 &&
            y_ > bodyTop_ + 0.001)
            newPage();
        for (Block& b : blocks)
            place(std::move(b));
    }

    void print(const CompiledBand& cb) {
        // Filled in for the page the previous pass found it on; the first pass guesses the
        // page it starts on.
        const int index = int(filledFor_.size());
        const int page =
            size_t(index) < previous_.pages.size() && previous_.pages[size_t(index)] > 0
                ? previous_.pages[size_t(index)]
                : pageNumber_;
        filledFor_.push_back(page);
        usesPage_.push_back(cb.usesPage);
        fillingFor_ = page;
        Block b = render(cb);
        fillingFor_ = 0;
        b.index = index;
        b.allowSplit = cb.band->allowSplit;
        b.keepWithPrevious = cb.band->keepWithPrevious;
        b.tableRow = tableBands_.contains(cb.band);
        place(std::move(b));
    }

    // ---- data ----

    void runData(const CompiledBand& data, int level) {
        const Band& band = *data.band;
        DataCursor* c = band.dataset.isEmpty() ? nullptr : cursor(band.dataset);
        if (band.dataset.isEmpty())
            message(QStringLiteral("Для смуги %1 не вказано набір даних").arg(band.name));
        const auto headers = linked(BandType::DataHeader, band.name);
        const auto footers = linked(BandType::DataFooter, band.name);
        const auto groups = linked(BandType::GroupHeader, band.name);
        const auto details = linked(BandType::DetailData, band.name);
        std::vector<std::vector<const CompiledBand*>> groupFooters;
        for (const CompiledBand* g : groups)
            groupFooters.push_back(linked(BandType::GroupFooter, g->band->name, true));
        std::vector<std::optional<Value>> groupValues(groups.size());

        // A group closes once the cursor stands on the next group's first row: its footers read
        // a copy of the group's last printed row in its place.
        std::optional<RowCopy> lastRow;
        const auto closeGroups = [&](size_t from) {
            const QString key = band.dataset.toUpper();
            DataCursor* const current = c;
            if (lastRow) cursors_[key] = &*lastRow;
            const auto restore = qScopeGuard([&] {
                if (current) cursors_[key] = current;
            });
            for (size_t i = groups.size(); i-- > from;) {
                if (!groupValues[i]) continue;
                for (const CompiledBand* f : groupFooters[i])
                    print(*f);
                groupValues[i].reset();
                if (groups[i]->band->keepTogether) endTogether();
            }
        };

        const auto printRow = [&] {
            ++lines_[band.name.toUpper()];
            line_ = lines_[band.name.toUpper()];
            feed(data);
            if (band.startNewPage && y_ > bodyTop_ + 0.001 && !pending_) newPage();
            if (band.keepTogether) beginTogether();
            outlineLevel_ = level;
            print(data);
            for (const CompiledBand* d : details)
                runData(*d, level + 1);
            if (band.keepTogether) endTogether();
        };

        lines_[band.name.toUpper()] = 0;
        bool any = false;
        if (c) {
            c->first();
            // The band leaves its dataset on the last row, not past it: footers, the summary and
            // the page footers that print later still read that row's fields.
            const int count = c->count();
            int rows = 0;
            while (!c->eof()) {
                if (evaluateFilter(data)) {
                    if (!any) {
                        for (const CompiledBand* h : headers)
                            print(*h);
                        any = true;
                    }
                    // A change in an outer group closes the inner ones too.
                    size_t changed = groups.size();
                    std::vector<Value> values;
                    for (size_t i = 0; i < groups.size(); ++i) {
                        const Value v = groups[i]->condition ? evaluateFor(*groups[i]->condition,
                                                                           groups[i]->band->name)
                                                             : Value();
                        values.push_back(v);
                        if (changed == groups.size() &&
                            (!groupValues[i] || !(*groupValues[i] == v)))
                            changed = i;
                    }
                    closeGroups(changed);
                    for (size_t i = changed; i < groups.size(); ++i) {
                        if (groups[i]->band->keepTogether) beginTogether();
                        groupValues[i] = values[i];
                        outlineLevel_ = level;
                        print(*groups[i]);
                    }
                    printRow();
                    if (!groups.empty()) lastRow.emplace(*c);
                }
                if (++rows == count) break;
                c->next();
            }
            if (c->eof() && rows > 0) {
                // The number of rows was not known ahead: back to the last one.
                c->first();
                for (int i = 1; i < rows && !c->eof(); ++i)
                    c->next();
            }
        }
        if (!any && band.printIfEmpty) {
            for (const CompiledBand* h : headers)
                print(*h);
            ++lines_[band.name.toUpper()];
            line_ = 1;
            outlineLevel_ = level;
            print(data);
            any = true;
        } else if (any) {
            closeGroups(0);
        }
        if (any)
            for (const CompiledBand* f : footers)
                print(*f);
    }

    bool evaluateFilter(const CompiledBand& cb) {
        if (!cb.filter) return true;
        const Value v = evaluateFor(*cb.filter, cb.band->name);
        if (v.isNull()) return false;
        if (v.type() != Value::Type::Boolean)
            throw ReportError(
                cb.band->name, cb.filter->text,
                QStringLiteral("умова має бути логічною, а отримано %1").arg(script::describe(v)));
        return v.boolean();
    }

    // The bands whose rows the column header heads: those of its data band, its details and
    // their headers and footers; without one named, every data band's.
    void findTableBands() {
        tableBands_.clear();
        const CompiledBand* header = find(BandType::ColumnHeader);
        const QString data = header ? header->band->data.trimmed() : QString();
        const auto rowBand = [](const Band& b) {
            return b.type == BandType::MasterData || b.type == BandType::DetailData;
        };
        if (data.isEmpty()) {
            for (const CompiledBand& b : *bands_)
                if (b.band->type != BandType::ReportTitle &&
                    b.band->type != BandType::ReportSummary &&
                    b.band->type != BandType::PageHeader && b.band->type != BandType::PageFooter &&
                    b.band->type != BandType::ColumnHeader)
                    tableBands_.insert(b.band);
            return;
        }
        const auto named = [&](const QString& name) {
            for (const CompiledBand& b : *bands_)
                if (tableBands_.contains(b.band) &&
                    b.band->name.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        for (const CompiledBand& b : *bands_)
            if (rowBand(*b.band) && b.band->name.compare(data, Qt::CaseInsensitive) == 0)
                tableBands_.insert(b.band);
        // Details under details, footers of groups of details: until nothing more joins.
        for (bool grew = true; grew;) {
            grew = false;
            for (const CompiledBand& b : *bands_) {
                if (tableBands_.contains(b.band)) continue;
                const Band& band = *b.band;
                const bool joins =
                    (band.type == BandType::DetailData && named(band.master)) ||
                    ((band.type == BandType::DataHeader || band.type == BandType::DataFooter ||
                      band.type == BandType::GroupHeader) &&
                     named(band.data)) ||
                    (band.type == BandType::GroupFooter && named(band.group));
                if (joins) {
                    tableBands_.insert(b.band);
                    grew = true;
                }
            }
        }
    }

    void runPage() {
        const CompiledBand* title = find(BandType::ReportTitle);
        findTableBands();
        // The title opens the report above the page's headers.
        titlePending_ = title != nullptr;
        repeatHeader_ = false;
        startPage();
        repeatHeader_ = true;
        titlePending_ = false;
        if (title) {
            const size_t pagesBefore = out_.pages.size();
            print(*title);
            if (out_.pages.size() == pagesBefore) {
                if (const CompiledBand* h = find(BandType::PageHeader);
                    h && (pageNumber_ > 1 || h->band->printOnFirstPage)) {
                    Block b = render(*h);
                    put(b);
                }
                if (const CompiledBand* h = find(BandType::ColumnHeader)) {
                    Block b = render(*h);
                    put(b);
                }
                bodyTop_ = y_;
                titleAbove_ = true;
            }
        }
        for (const CompiledBand& b : *bands_)
            if (b.band->type == BandType::MasterData) runData(b, 0);
        if (const CompiledBand* s = find(BandType::ReportSummary)) {
            outlineLevel_ = 0;
            print(*s);
        }
        finishPage(true);
    }

    const Template& t_;
    std::vector<std::vector<CompiledBand>>& pages_;
    std::vector<std::unique_ptr<Aggregate>>& aggregates_;
    std::map<QString, CompiledText*>& templateVariables_;
    DataProvider& data_;
    const Variables& variables_;
    QDateTime now_;
    int totalPages_;
    const Landing& previous_;
    QStringList& messages_;

    PreparedReport out_;
    const TemplatePage* page_ = nullptr;
    std::vector<CompiledBand>* bands_ = nullptr;
    std::map<QString, DataCursor*> cursors_;
    QHash<QString, int> lines_;
    int line_ = 0;
    int pageNumber_ = 0;
    int depth_ = 0;
    int outlineLevel_ = 0;
    double y_ = 0;
    double bodyTop_ = 0;
    bool titlePending_ = false;
    bool titleAbove_ = false; // the report title stands above the body of this page
    int pending_ = 0;
    std::vector<Block> held_;

    // The page the band being filled in is meant for (0: the current page), and for each band
    // printed so far, in order: that page and whether its texts may name it.
    int fillingFor_ = 0;
    std::vector<int> filledFor_;
    std::vector<bool> usesPage_;
    Landing landing_;

    // The bands put whole on this page since the last one that does not keep with its
    // predecessor: where their items start on the page, their top and what they were.
    struct Placed {
        size_t firstItem = 0;
        double top = 0;
        Block shape;                   // the block without its items
        std::optional<size_t> outline; // the entry it added to the outline
    };
    std::vector<Placed> chain_;
    QSet<const Band*> tableBands_;
    std::optional<Block> dueHeader_; // the column header waiting for the page's first band
    bool repeatHeader_ = false;      // past the page where the column header first prints
};

} // namespace

PreparedReport prepare(const Template& tmpl, DataProvider& data, const script::Engine& engine,
                       const Variables& variables, QStringList* messages,
                       const PrepareOptions& options) {
    installFontSubstitutions();
    Compiler compiler(tmpl, engine);
    std::map<QString, CompiledText*> templateVariables;
    for (const TemplateVariable& v : tmpl.variables)
        if (!variables.contains(v.name))
            templateVariables[v.name.toUpper()] = compiler.compile(
                v.expression.trimmed().isEmpty() ? QStringLiteral("''") : v.expression, nullptr,
                v.name);

    std::vector<std::vector<CompiledBand>> pages;
    for (const TemplatePage& page : tmpl.pages) {
        std::vector<CompiledBand> bands;
        for (const Band& band : page.bands) {
            CompiledBand cb;
            cb.band = &band;
            const bool isData =
                band.type == BandType::MasterData || band.type == BandType::DetailData;
            if (isData && !band.filter.trimmed().isEmpty())
                cb.filter = compiler.compile(band.filter, &band, band.name);
            if (band.type == BandType::GroupHeader && !band.condition.trimmed().isEmpty())
                cb.condition = compiler.compile(band.condition, &band, band.name);
            if (!band.outline.trimmed().isEmpty())
                cb.outline = compiler.compile(band.outline, &band, band.name);
            for (const ReportObject& o : band.objects) {
                CompiledObject co;
                co.source = &o;
                if (o.kind == ReportObject::Kind::Text || o.kind == ReportObject::Kind::RichText)
                    co.parts = splitParts(o.text, compiler, &band, o.name);
                else if (o.kind == ReportObject::Kind::Picture && o.pictureData.isEmpty())
                    co.parts = splitParts(o.pictureFile, compiler, &band, o.name);
                cb.objects.push_back(std::move(co));
            }
            bands.push_back(std::move(cb));
        }
        pages.push_back(std::move(bands));
    }
    QStringList notes;
    for (size_t p = 0; p < tmpl.pages.size(); ++p)
        for (CompiledBand& cb : pages[p]) {
            const Band& band = *cb.band;
            if (band.type == BandType::DetailData && !tmpl.pages[p].band(band.master))
                notes << QStringLiteral("Смуга %1 посилається на відсутню головну смугу «%2»")
                             .arg(band.name, band.master);
            for (const auto& a : compiler.aggregates) {
                if (a->holder == &band) cb.heldAggregates.push_back(a.get());
                if (a->dataBand == &band) cb.fedAggregates.push_back(a.get());
            }
        }
    const QDateTime now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    bool twoPasses = false;
    for (const auto& bands : pages)
        twoPasses = twoPasses || usesTotalPages(bands);
    bool variablesUsePage = false;
    for (const auto& [name, text] : templateVariables) {
        twoPasses =
            twoPasses || text->text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive);
        variablesUsePage =
            variablesUsePage || text->text.contains(QLatin1String("Page"), Qt::CaseInsensitive);
    }
    for (auto& bands : pages)
        for (CompiledBand& b : bands)
            b.usesPage = variablesUsePage || usesPage(b);

    // A band that names the page and lands on another page than the one it was filled in for
    // (moved on by the bands kept with it) needs another pass; the passes are few, as each
    // one's pages only settle the texts of the last.
    int totalPages = 0;
    PreparedReport result;
    Landing landing;
    for (int pass = 0; pass < 4; ++pass) {
        QStringList passMessages = notes;
        Run run(tmpl, pages, compiler.aggregates, templateVariables, data, variables, now,
                totalPages, landing, passMessages);
        result = run.run();
        if (messages) *messages = passMessages;
        const bool countChanged = twoPasses && int(result.pages.size()) != totalPages;
        totalPages = int(result.pages.size());
        landing = run.landing();
        if (!countChanged && !landing.moved) break;
    }
    return result;
}

} // namespace report
