#include "Preset/ImportedFiles.h"

#include "UserFolder.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace Norvane::JuceNorvaneLib {

struct ImportedFiles::Destination
{
    std::string mPath;
    UserFolder mFolder;
    // Made by this import (its last component): it goes again when it is left empty.
    bool mMade = false;
};

// A file or folder the import made: its destination, the folder holding it (relative to the
// destination, empty for the destination itself) and its name there.
struct ImportedFiles::Made
{
    std::size_t mDestination = 0;
    std::string mParent;
    std::string mName;
    bool mIsFolder = false;
    // The file as written, so that a file put in its place since is never taken for it.
    FileIdentity mIdentity;
};

namespace {

// The components of relative, or none when one of them is not a plain name.
std::vector<std::string> SplitRelative(const std::string& relative)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= relative.size())
    {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        if (!IsPlainPathComponent(part))
            return {};
        parts.push_back(std::move(part));
    }
    return parts;
}

std::string JoinRelative(const std::string& parent, const std::string& name)
{
    return parent.empty() ? name : parent + "/" + name;
}

// The folder below root that the first count components of parts name, each opened without
// following a link (made when missing and made is given, each one it made told to it); holder
// keeps it open. Null with the reason when one could not be opened.
const UserFolder* Descend(const UserFolder& root, const std::vector<std::string>& parts, std::size_t count,
                          UserFolder& holder, const std::function<void(const std::string&, const std::string&)>* made,
                          std::string& error)
{
    const UserFolder* at = &root;
    std::string relative;
    for (std::size_t i = 0; i < count; ++i)
    {
        UserFolder next = at->OpenFolder(parts[i]);
        if (!next.IsOpen() && next.GetRefusal() == FileRefusal::Missing && made != nullptr)
        {
            next = at->OpenFolder(parts[i], {.create = true});
            if (next.IsOpen())
                (*made)(relative, parts[i]);
        }
        if (!next.IsOpen())
        {
            error = next.RefusalReason();
            return nullptr;
        }
        relative = JoinRelative(relative, parts[i]);
        holder = std::move(next);
        at = &holder;
    }
    return at;
}

} // namespace

ImportedFiles::ImportedFiles() = default;

ImportedFiles::~ImportedFiles()
{
    Keep();
}

ImportedFiles::ImportedFiles(ImportedFiles&& other) noexcept
    : mDestinations(std::exchange(other.mDestinations, {})), mMade(std::exchange(other.mMade, {}))
{
}

ImportedFiles& ImportedFiles::operator=(ImportedFiles&& other) noexcept
{
    if (this != &other)
    {
        Keep();
        mDestinations = std::exchange(other.mDestinations, {});
        mMade = std::exchange(other.mMade, {});
    }
    return *this;
}

bool ImportedFiles::OpenDestination(const std::string& path, std::size_t& index, std::string& error)
{
    for (index = 0; index < mDestinations.size(); ++index)
        if (mDestinations[index].mPath == path)
            return true;
    // The destination is the program's choice: its own folders are made as the system resolves them.
    UserFolder folder = UserFolder::Open(path, "");
    bool made = false;
    if (!folder.IsOpen() && folder.GetRefusal() == FileRefusal::Missing)
    {
        folder = UserFolder::Open(path, "", {.create = true});
        made = folder.IsOpen();
    }
    if (!folder.IsOpen())
    {
        error = folder.RefusalReason();
        return false;
    }
    mDestinations.push_back({path, std::move(folder), made});
    index = mDestinations.size() - 1;
    return true;
}

bool ImportedFiles::Write(const std::string& destination, const std::string& relative, std::string_view content,
                          std::string& error)
{
    const std::vector<std::string> parts = SplitRelative(relative);
    if (parts.empty())
    {
        error = destination + "/" + relative + " is not a path of plain names";
        return false;
    }
    std::size_t index = 0;
    if (!OpenDestination(destination, index, error))
        return false;
    const std::function<void(const std::string&, const std::string&)> made =
        [this, index](const std::string& parent, const std::string& name) {
            mMade.push_back({index, parent, name, true, {}});
        };
    UserFolder holder;
    const UserFolder* folder =
        Descend(mDestinations[index].mFolder, parts, parts.size() - 1, holder, &made, error);
    if (folder == nullptr)
        return false;
    std::string parent;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        parent = JoinRelative(parent, parts[i]);
    const std::string& name = parts.back();

    FileIdentity identity;
    const FileRefusal there = folder->Check(name, &identity);
    if (there == FileRefusal::Missing)
    {
        const FileRefusal created = folder->Create(name, content, &identity);
        if (created != FileRefusal::None)
        {
            error = folder->PathOf(name) + " " + std::string(DescribeFileRefusal(created));
            return false;
        }
        mMade.push_back({index, parent, name, false, identity});
        return true;
    }
    if (there != FileRefusal::None)
    {
        error = folder->PathOf(name) + " " + std::string(DescribeFileRefusal(there));
        return false;
    }
    // Written by this import before (another preset of it shares the file): its own, written over.
    for (Made& own : mMade)
        if (!own.mIsFolder && own.mDestination == index && own.mParent == parent && own.mName == name &&
            own.mIdentity == identity)
        {
            const FileRefusal replaced = folder->Replace(name, content, &own.mIdentity);
            if (replaced == FileRefusal::None)
                return true;
            error = folder->PathOf(name) + " " + std::string(DescribeFileRefusal(replaced));
            return false;
        }
    // The user's file: it stays whatever it holds. Holding these very bytes, it is the file the
    // preset needs (the same bank imported again).
    const FileText existing = folder->Read(name, content.size());
    if (existing.IsRead() && existing.text == content)
        return true;
    error = folder->PathOf(name) + " is a file of the user's with other content, which an import never replaces";
    return false;
}

std::size_t ImportedFiles::Mark() const
{
    return mMade.size();
}

bool ImportedFiles::IsEmpty() const
{
    return mMade.empty();
}

void ImportedFiles::DiscardSince(std::size_t mark)
{
    TakeBack(mark, {});
}

bool ImportedFiles::DiscardPart(const std::function<bool()>& more)
{
    return TakeBack(0, more);
}

bool ImportedFiles::TakeBack(std::size_t mark, const std::function<bool()>& more)
{
    for (bool first = true; mMade.size() > mark; first = false)
    {
        if (!first && more && !more())
            return false;
        const Made made = std::move(mMade.back());
        mMade.pop_back();
        const UserFolder& destination = mDestinations[made.mDestination].mFolder;
        const std::vector<std::string> parts = SplitRelative(made.mParent);
        UserFolder holder;
        std::string error;
        const UserFolder* folder = Descend(destination, parts, parts.size(), holder, nullptr, error);
        if (folder == nullptr)
            continue;
        // Only a folder left empty goes: anything put there meanwhile keeps it.
        if (made.mIsFolder)
            folder->RemoveEmptyFolder(made.mName);
        else
            folder->Remove(made.mName, made.mIdentity);
    }
    if (!mMade.empty())
        return true;
    for (const Destination& destination : mDestinations)
    {
        const std::size_t slash = destination.mPath.find_last_of('/');
        if (!destination.mMade || slash == std::string::npos || slash + 1 == destination.mPath.size())
            continue;
        UserFolder::Open(slash == 0 ? "/" : destination.mPath.substr(0, slash), "")
            .RemoveEmptyFolder(destination.mPath.substr(slash + 1));
    }
    mDestinations.clear();
    return true;
}

void ImportedFiles::Keep()
{
    mMade.clear();
    mDestinations.clear();
}

} // namespace Norvane::JuceNorvaneLib
