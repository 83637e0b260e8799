// Builds the shipped prefix table (dxcc.txt) and MasterCheck list (master.txt)
// from the field's own data files, cty.dat and MASTER.SCP.
//
//   gen_data CTY_DAT MASTER_SCP OUT_DIR
//
// dxcc.txt: one line per prefix, "PREFIX;PRIMARY;CONTINENT;CQ;ITU;Country", in the
// order of cty.dat, prefixes upper case, exact-call entries ("=CALL") left out.
// master.txt: "#dd/mm/yyyy" (the list's release date), then one call a line.
// Both are written Latin-1 with CR LF line ends.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

static std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

static std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) { out.push_back(cur); cur.clear(); }
        else cur += c;
    }
    out.push_back(cur);
    return out;
}

static bool writeDxcc(const char* ctyPath, const std::string& outDir)
{
    std::ifstream in(ctyPath, std::ios::binary);
    if (!in) { std::cerr << "cannot read " << ctyPath << "\n"; return false; }
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    std::ofstream out(outDir + "/dxcc.txt", std::ios::binary);
    if (!out) return false;

    // Records: header line "Name: cq: itu: cont: lat: lon: tz: prefix:" then prefixes up to ";".
    size_t pos = 0;
    std::set<std::string> seen;
    int lines = 0;
    while (pos < text.size()) {
        size_t semi = text.find(';', pos);
        if (semi == std::string::npos) break;
        std::string record = text.substr(pos, semi - pos);
        pos = semi + 1;
        // The header ends at the 8th ':'.
        size_t p = 0;
        int colons = 0;
        size_t headerEnd = std::string::npos;
        for (; p < record.size(); ++p) {
            if (record[p] == ':' && ++colons == 8) { headerEnd = p; break; }
        }
        if (headerEnd == std::string::npos) continue;
        std::vector<std::string> h = split(record.substr(0, headerEnd), ':');
        if (h.size() < 8) continue;
        std::string name = trim(h[0]);
        std::string cq = trim(h[1]), itu = trim(h[2]), cont = trim(h[3]);
        std::string primary = trim(h[7]);
        if (!primary.empty() && primary[0] == '*') primary.erase(0, 1);
        std::string body = record.substr(headerEnd + 1);
        for (std::string tok : split(body, ',')) {
            tok = trim(tok);
            if (tok.empty() || tok[0] == '=') continue;
            // Drop the override markers: (cq) [itu] <lat/lon> {cont} ~tz~
            std::string clean;
            for (char c : tok) {
                if (c == '(' || c == '[' || c == '<' || c == '{' || c == '~') break;
                clean += char(std::toupper(static_cast<unsigned char>(c)));
            }
            clean = trim(clean);
            if (clean.empty() || !seen.insert(clean).second) continue;
            out << clean << ';' << primary << ';' << cont << ';' << cq << ';' << itu << ';' << name << "\r\n";
            ++lines;
        }
    }
    std::cout << "dxcc.txt: " << lines << " prefixes\n";
    return lines > 0;
}

static bool writeMaster(const char* scpPath, const std::string& outDir)
{
    std::ifstream in(scpPath, std::ios::binary);
    if (!in) { std::cerr << "cannot read " << scpPath << "\n"; return false; }
    std::vector<std::string> calls;
    std::string date = "01/01/2000";
    std::string line;
    std::regex release(R"((\d{4})\.(\d{2})\.(\d{2}))");
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty()) continue;
        if (line[0] == '#') {
            std::smatch m;
            if (std::regex_search(line, m, release))
                date = m[3].str() + "/" + m[2].str() + "/" + m[1].str();
            continue;
        }
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        calls.push_back(line);
    }
    std::ofstream out(outDir + "/master.txt", std::ios::binary);
    if (!out) return false;
    out << '#' << date << "\r\n";
    for (const auto& c : calls) out << c << "\r\n";
    std::cout << "master.txt: " << calls.size() << " calls of " << date << "\n";
    return !calls.empty();
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: gen_data CTY_DAT MASTER_SCP OUT_DIR\n";
        return 2;
    }
    bool ok = writeDxcc(argv[1], argv[3]);
    ok = writeMaster(argv[2], argv[3]) && ok;
    return ok ? 0 : 1;
}
