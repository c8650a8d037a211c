/*
 * Runs the whole compilation from the flag list and colour library to the asset files, the contact
 * sheet and the report. A first parallel pass analyses each artwork and writes its pictures, with
 * layout templates done before the members that must take their shape. A second pass needs the
 * regions of all flags: it settles the wrong colourings, checks each model and writes its JSON.
 * Worker threads share vectors with one slot per flag, at the flag's place in the list, and write
 * only their own slot. Problems of a flag gather in its model and surface at the end, where they
 * make the run fail.
 */
#include "tools/flagc/FlagCompiler.h"

#include "tools/flagc/ColorLibrary.h"
#include "tools/flagc/ContactSheet.h"
#include "tools/flagc/FlagAnalyzer.h"
#include "tools/flagc/FlagCatalog.h"
#include "tools/flagc/FlagWriter.h"
#include "tools/flagc/LookAlikeFinder.h"
#include "tools/flagc/WrongColoringPlanner.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace flagc
{
namespace fs = std::filesystem;

namespace
{
// Calls work once for each item and returns when all are done, so callers can use the results at
// once. It starts at most one thread per item: 8 jobs and 3 items give 3 threads, and an empty
// list gives one that ends at once. work must cope with being called from several threads and must
// not throw, since an exception leaving a thread ends the program.
void RunParallel(const std::vector<std::size_t>& items, int jobs, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    const int count = std::max(1, std::min<int>(jobs, int(items.size())));
    for (int t = 0; t < count; ++t)
    {
        workers.emplace_back([&] {
            // The atomic counter hands each index to exactly one thread, and a thread that meets a
            // slow item does not hold up the others.
            for (std::size_t i = next++; i < items.size(); i = next++)
            {
                work(items[i]);
            }
        });
    }
    // The threads use next, items and work by reference, so they must end before this function
    // returns.
    for (auto& worker : workers)
    {
        worker.join();
    }
}

// 32-bit FNV-1a over the bytes of the name; the multiplication wraps by design. The seed depends
// on nothing but the name, so reordering the list or changing the number of threads leaves it
// alone.
std::uint32_t NameSeed(const std::string& name)
{
    std::uint32_t h = 2166136261U;
    for (const char c : name)
    {
        // The cast keeps a non-ASCII byte in 0 to 255; where char is signed it would otherwise be
        // extended to a negative number and give another hash.
        h = (h ^ std::uint8_t(c)) * 16777619U;
    }
    return h;
}

// Collects all problems instead of stopping at the first. Run logs them and still compiles the
// flags, but the run then ends as failed.
std::vector<std::string> CheckLibrary(const ColorLibrary& library, int maxRegions)
{
    std::vector<std::string> errors;
    const auto isPoolColor = [&](const Rgba& c) {
        for (const auto& pool : library.Colors())
        {
            if (pool.color == c)
            {
                return true;
            }
        }
        return false;
    };
    for (const auto* scale : {&library.GreyScale(), &library.BlackScale()})
    {
        const char* name = scale == &library.GreyScale() ? "greyScale" : "blackScale";
        if (int(scale->size()) < maxRegions)
        {
            errors.push_back(std::string(name) + " has fewer entries than a flag may have regions");
        }
        for (std::size_t i = 0; i < scale->size(); ++i)
        {
            if (isPoolColor((*scale)[i]))
            {
                errors.push_back(std::string(name) + " entry " + std::to_string(i) + " equals a pool colour");
            }
            // Only entries next to each other are compared, so entries 0 and 2 may be close in
            // colour.
            if (i > 0 && ColorDistance((*scale)[i], (*scale)[i - 1]) < 10)
            {
                errors.push_back(std::string(name) + " entries " + std::to_string(i - 1) + " and " +
                                 std::to_string(i) + " do not contrast");
            }
        }
    }
    if (isPoolColor(library.SelectedZoneColor()))
    {
        errors.push_back("selectedZoneColor equals a pool colour");
    }
    return errors;
}

// The rules of the output contract that the game relies on.
void CheckModel(FlagModel& model, const ColorLibrary& library, int maxRegions)
{
    if (model.regions.empty() || int(model.regions.size()) > maxRegions)
    {
        model.errors.push_back("has " + std::to_string(model.regions.size()) + " regions");
    }
    // Mostly of interest for flags with overrides, which are taken as listed: an entry with two
    // wrong colourings ends here.
    if (model.wrongColorings.size() < 3)
    {
        model.errors.push_back("has only " + std::to_string(model.wrongColorings.size()) + " wrong colourings");
    }
    // The message cuts the percentage down to a whole number, so a share of 0.097 is reported as 9
    // %.
    if (model.detailShare >= 0.09)
    {
        model.errors.push_back("its details cover " + std::to_string(int(model.detailShare * 100)) + " % of it");
    }
    // This limit is fixed and does not follow maxColors: a catalogue may set 12, but a flag that
    // shows 10 colours is still an error.
    if (model.trueColors.size() > 9)
    {
        model.errors.push_back("shows " + std::to_string(model.trueColors.size()) + " colours");
    }
    std::set<int> regionColors;
    for (const auto& r : model.regions)
    {
        regionColors.insert(r.color);
    }
    // Nine pool colours must remain after the distinct region colours and the exceptions are taken
    // away. With 4 region colours and 3 exceptions the library needs at least 16. Regions that
    // share a colour count once, hence the set.
    if (library.Size() < 9 + int(regionColors.size() + model.exceptions.size()))
    {
        model.errors.push_back("leaves the colour library too few decoys");
    }
}

// Builds one report line for a flag. "colours 3/5" means 3 distinct colours on regions out of 5
// shown, and "x2" after a colour name means a region made of 2 parts.
std::string Summary(const FlagModel& model, const ColorLibrary& library)
{
    std::ostringstream line;
    char buffer[64];
    std::set<int> regionColors;
    for (const auto& r : model.regions)
    {
        regionColors.insert(r.color);
    }
    // Names are padded to 24 characters to line up the columns. A longer name shifts its line, and
    // snprintf cuts off what does not fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%3d %-24s", model.index, model.name.c_str());
    line << buffer << " regions " << model.regions.size() << " colours " << regionColors.size() << "/"
         << model.trueColors.size();
    std::snprintf(buffer, sizeof buffer, " detail %.1f%% snap %.1f", model.detailShare * 100, model.worstSnap);
    line << buffer << " lost " << model.lostRegion << " [";
    for (std::size_t i = 0; i < model.regions.size(); ++i)
    {
        line << (i ? " " : "") << library[model.regions[i].color].name;
        if (model.regions[i].partCount > 1)
        {
            line << "x" << model.regions[i].partCount;
        }
    }
    line << "]";
    if (!model.detailColors.empty())
    {
        line << " details:";
        for (const int c : model.detailColors)
        {
            line << " " << library[c].name;
        }
    }
    for (const auto& note : model.notes)
    {
        line << " (" << note << ")";
    }
    for (const auto& error : model.errors)
    {
        line << " ERROR: " << error;
    }
    return line.str();
}

bool CopyFile(const fs::path& from, const fs::path& to, std::string& error)
{
    std::ifstream in(from, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << content.str();
    // Closing flushes the buffered data, so a failed write shows in the test that follows.
    out.close();
    if (!in || !out)
    {
        error = "cannot copy " + from.string() + " to " + to.string();
        return false;
    }
    return true;
}
}

// Returns 0 only if nothing went wrong. Unusable input ends the run with 1 before anything is
// written; later problems set failed and the work goes on, so that one run reports as many as it
// can.
int FlagCompiler::Run(const CompileOptions& options, std::ostream& log)
{
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    const auto catalog = FlagCatalog::Load(options.flagList, error);
    if (!catalog)
    {
        log << "flagc: " << error << "\n";
        return 1;
    }
    const auto library = ColorLibrary::Load(options.colorLibrary, error);
    if (!library)
    {
        log << "flagc: " << error << "\n";
        return 1;
    }
    // The canvas must be a whole multiple of the mini flag, by the same factor in both directions.
    // The second test applies the factor found from the width to the mini height and compares the
    // result with the real height.
    if (catalog->width % (FlagWriter::miniWidth * ContactSheet::scale) != 0 ||
        catalog->width / FlagWriter::miniWidth * FlagWriter::miniHeight != catalog->height)
    {
        log << "flagc: the canvas must be a multiple of the mini flag size and of the contact sheet scale\n";
        return 1;
    }
    if (!fs::is_directory(options.packageArtwork))
    {
        log << "flagc: no artwork folder " << options.packageArtwork
            << " (install the npm packages of tools/ with npm ci, or run scripts/setup)\n";
        return 1;
    }
    bool failed = false;
    for (const auto& message : CheckLibrary(*library, catalog->rules.maxRegions))
    {
        log << "flagc: colour library: " << message << "\n";
        failed = true;
    }
    // Passing ec keeps create_directories from throwing. A folder that could not be made shows up
    // when the files in it cannot be written.
    std::error_code ec;
    fs::create_directories(fs::path(options.assetsDir) / "Flags", ec);
    fs::create_directories(fs::path(options.assetsDir) / "Colors", ec);

    const auto& flags = catalog->flags;
    // Sized up front so that threads can fill their own slots without the vectors ever growing
    // under them.
    std::vector<FlagModel> models(flags.size());
    std::vector<ContactSheet::Cell> cells(flags.size());
    std::vector<Image> smallRenders(flags.size());
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    const int jobs = options.jobs > 0 ? options.jobs : int(std::max(1U, std::thread::hardware_concurrency()));

    // First pass for one flag. An empty region map means there is no picture to write or preview;
    // such a flag still gets its cell and its model, so positions keep matching the flag list.
    const auto compile = [&](std::size_t i, const std::optional<LayoutShape>& layout) {
        const FlagEntry& entry = flags[i];
        const fs::path artwork =
            fs::path(entry.ownArtwork ? options.ownArtwork : options.packageArtwork) / entry.artwork;
        FlagModel model = FlagAnalyzer::Analyze(entry, artwork.string(), *catalog, *library, layout);
        std::string writeError;
        if (!model.map.region.empty() && !FlagWriter::WritePictures(model, *library, options.assetsDir, writeError))
        {
            model.errors.push_back(writeError);
        }
        cells[i] = ContactSheet::MakeCell(model, *library);
        if (!model.map.region.empty())
        {
            smallRenders[i] = LookAlikeFinder::SmallRender(FlagWriter::Preview(model, *library));
        }
        // Drops the grid and map so that they are not held for all flags at once. Steps that draw
        // from them, such as MakeCell and Preview, have to come before this.
        model.grid = ColorGrid{};
        model.map = RegionMap{};
        models[i] = std::move(model);
    };

    // TemplateOf returns a flag's own name for templates and ungrouped flags, so standalone holds
    // both, and members holds only flags that follow a template.
    std::vector<std::size_t> standalone;
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < flags.size(); ++i)
    {
        (catalog->TemplateOf(flags[i].name) == flags[i].name ? standalone : members).push_back(i);
    }
    // Has to finish before the shapes are taken below, as these are read from the templates'
    // finished models.
    RunParallel(standalone, jobs, [&](std::size_t i) { compile(i, std::nullopt); });
    std::map<std::string, LayoutShape> shapes;
    for (const auto& [templateName, groupMembers] : catalog->layoutGroups)
    {
        const FlagEntry* entry = catalog->Find(templateName);
        shapes[templateName] = FlagAnalyzer::ShapeOf(models[std::size_t(entry->index)]);
    }
    RunParallel(members, jobs, [&](std::size_t i) {
        // at only reads the map. The [] operator may insert, which is not allowed while several
        // threads use it.
        const LayoutShape& shape = shapes.at(catalog->TemplateOf(flags[i].name));
        // If the template yielded no regions, its shape is empty and the member is analysed
        // freely, as a flag without a group.
        compile(i, shape.shares.empty() ? std::nullopt : std::optional<LayoutShape>(shape));
    });

    // Colours that several flags use for a region are the plausible wrong colours.
    std::map<int, int> regionColorUse;
    for (const auto& model : models)
    {
        // The set makes this a count of flags, not of regions: a flag with three red regions adds
        // 1 to red.
        std::set<int> used;
        for (const auto& r : model.regions)
        {
            used.insert(r.color);
        }
        for (const int c : used)
        {
            ++regionColorUse[c];
        }
    }
    std::vector<int> plausible;
    std::vector<double> plausibility;
    for (const auto& [color, use] : regionColorUse)
    {
        const std::string& family = (*library)[color].family;
        // A colour needs at least three flags to count as plausible. The weight grows with the
        // square root of its use and stops at 1: 10 flags give 0.5, and 40 or more give 1. The two
        // lists run in parallel, so entry k of one belongs to entry k of the other.
        if (use >= 3 && family != "grey" && family != "brown" && family != "purple")
        {
            plausible.push_back(color);
            plausibility.push_back(std::min(1.0, std::sqrt(use / 40.0)));
        }
    }

    std::vector<std::size_t> all(flags.size());
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        all[i] = i;
    }
    // Second pass. Threads read the regions of other flags in the group here while those flags are
    // being worked on, so regions must not be changed in this pass.
    RunParallel(all, jobs, [&](std::size_t i) {
        FlagModel& model = models[i];
        // A flag without regions gets neither wrong colourings nor a JSON file.
        if (model.regions.empty())
        {
            return;
        }
        // Kept in the order of model.regions, because a region is known by its position, here as
        // in neighbours and in the wrong colourings.
        std::vector<RegionFacts> facts;
        for (const auto& r : model.regions)
        {
            facts.push_back(RegionFacts{r.color, r.flagShare, r.anchor.radius, r.neighbours});
        }
        const auto& overrides = flags[i].overrides.wrongColorings;
        // Listed colourings replace planning altogether; nothing is planned to fill them up.
        if (!overrides.empty())
        {
            for (const auto& listed : overrides)
            {
                WrongColoring coloring;
                for (const auto& change : listed)
                {
                    const int color = library->Find(change.color);
                    // A negative result of Find means the pool has no such colour. The bad change
                    // is left out and the rest of the colouring is kept, but the recorded error
                    // makes the run fail.
                    if (color < 0 || change.region < 0 || change.region >= int(model.regions.size()))
                    {
                        model.errors.push_back("a wrong colouring override names no region or pool colour");
                        continue;
                    }
                    coloring.push_back(ColorChange{change.region, color});
                }
                model.wrongColorings.push_back(coloring);
            }
        }
        else
        {
            WrongColoringPlanner::Request request;
            request.regions = facts;
            request.plausibleColors = plausible;
            request.plausibility = plausibility;
            request.seed = NameSeed(model.name);
            request.count = catalog->rules.wrongColorings;
            const std::string templateName = catalog->TemplateOf(model.name);
            // An ungrouped flag is its own template name, which is no key of layoutGroups, so it
            // skips this block and has no forbidden colourings.
            if (const auto group = catalog->layoutGroups.find(templateName); group != catalog->layoutGroups.end())
            {
                std::vector<std::string> peers = group->second;
                // The group lists only its members, so the template is added to the copy; it is a
                // possible mix-up like the others.
                peers.push_back(templateName);
                for (const auto& peer : peers)
                {
                    const FlagModel& other = models[std::size_t(catalog->Find(peer)->index)];
                    // Flags of a group share a layout, so a recoloured flag could come out as a
                    // real one of its peers. The peers' true colours are therefore passed as
                    // forbidden. They are listed region by region, which makes sense only when
                    // both have the same number of regions.
                    if (peer != model.name && other.regions.size() == model.regions.size())
                    {
                        std::vector<int> colors;
                        for (const auto& r : other.regions)
                        {
                            colors.push_back(r.color);
                        }
                        request.forbidden.push_back(colors);
                    }
                }
            }
            model.wrongColorings = WrongColoringPlanner::Plan(request, *library);
        }
        // Comes after the colourings are settled, because it counts them, and before the JSON is
        // written.
        CheckModel(model, *library, catalog->rules.maxRegions);
        std::string writeError;
        if (!FlagWriter::WriteJson(model, *library, options.assetsDir, writeError))
        {
            model.errors.push_back(writeError);
        }
        // The cell was made in the first pass, so its mark is set again once the checks and the
        // JSON write have added their errors.
        cells[i].failed = !model.errors.empty();
    });

    // Names in list order, so that a flag index, such as first and second of a look-alike pair,
    // finds its name directly.
    std::vector<std::string> names;
    for (const auto& flag : flags)
    {
        names.push_back(flag.name);
    }
    const nlohmann::ordered_json index = names;
    {
        std::ofstream out(fs::path(options.assetsDir) / "Flags" / "index.json", std::ios::binary | std::ios::trunc);
        out << index.dump();
        if (!out)
        {
            log << "flagc: cannot write the flag index\n";
            failed = true;
        }
    }
    const auto lookAlikes = LookAlikeFinder::Find(smallRenders);
    {
        std::ofstream out(fs::path(options.assetsDir) / "Flags" / "LookAlikes.json", std::ios::binary | std::ios::trunc);
        out << LookAlikeFinder::ToJson(lookAlikes, names).dump();
        if (!out)
        {
            log << "flagc: cannot write the look-alike list\n";
            failed = true;
        }
    }
    if (!CopyFile(options.colorLibrary, fs::path(options.assetsDir) / "Colors" / "ColorLibrary.json", error))
    {
        log << "flagc: " << error << "\n";
        failed = true;
    }
    if (!options.sheetPath.empty() && !ContactSheet::Write(cells, options.sheetPath, error))
    {
        log << "flagc: " << error << "\n";
        failed = true;
    }

    // Maps a count to the number of flags that have it; the totals print 4x30 for 30 flags with 4
    // regions each.
    std::map<std::size_t, int> regionCounts;
    std::map<std::size_t, int> colorCounts;
    double worstDetail = 0;
    std::ostringstream report;
    // Runs on one thread after all the work, so the lines follow the flag list and not the order
    // in which threads finished.
    for (const auto& model : models)
    {
        report << Summary(model, *library) << "\n";
        ++regionCounts[model.regions.size()];
        std::set<int> colors;
        for (const auto& r : model.regions)
        {
            colors.insert(r.color);
        }
        ++colorCounts[colors.size()];
        worstDetail = std::max(worstDetail, model.detailShare);
        for (const auto& message : model.errors)
        {
            log << "flagc: " << model.name << ": " << message << "\n";
            failed = true;
        }
    }
    report << "look-alikes " << lookAlikes.size() << ":";
    for (const auto& pair : lookAlikes)
    {
        char share[32];
        std::snprintf(share, sizeof share, " %.1f%%", pair.differingShare * 100);
        report << " " << names[std::size_t(pair.first)] << "/" << names[std::size_t(pair.second)] << share;
    }
    report << "\n";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ostringstream totals;
    totals << "flags " << models.size() << ", regions per flag:";
    for (const auto& [count, flagsWith] : regionCounts)
    {
        totals << " " << count << "x" << flagsWith;
    }
    totals << ", region colours per flag:";
    for (const auto& [count, flagsWith] : colorCounts)
    {
        totals << " " << count << "x" << flagsWith;
    }
    char tail[96];
    // The number of threads is the configured one; RunParallel starts fewer when there are fewer
    // flags than jobs.
    std::snprintf(tail, sizeof tail, ", largest detail layer %.1f%%, %.1f s on %d threads", worstDetail * 100,
                  seconds, jobs);
    totals << tail;
    report << totals.str() << "\n";
    // The report file is optional and holds one line per flag plus the totals. The log gets the
    // totals in any case.
    if (!options.reportPath.empty())
    {
        std::ofstream out(options.reportPath, std::ios::binary | std::ios::trunc);
        out << report.str();
    }
    log << "flagc: " << totals.str() << (failed ? " (with errors)" : "") << "\n";
    return failed ? 1 : 0;
}
}
