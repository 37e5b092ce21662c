#include "Preset/ImportedBankImage.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Resources.h"
#include "SharedConstants.h"
#include "UserFolder.h"

#include <exception>
#include <utility>

namespace Norvane::JuceNorvaneLib {

namespace {

// The bank images below the maker's shared folder, every folder below it opened without
// following a link; throws when the shared folder cannot be found.
UserFolder OpenBankImageFolder()
{
    return UserFolder::Open(Resources::GetInstance().GetSharedFolder(), "images/quillset8_images/packs",
                            {.create = true});
}

// Tries this many fresh names: each is unique to the process and the import, so a taken one was
// planted there.
constexpr int kScratchAttempts = 16;

} // namespace

ImportedBankImage::ImportedBankImage() = default;

ImportedBankImage::~ImportedBankImage()
{
    Discard();
}

ImportedBankImage::ImportedBankImage(ImportedBankImage&& other) noexcept
    : mFolder(std::move(other.mFolder)), mName(std::exchange(other.mName, {}))
{
}

ImportedBankImage& ImportedBankImage::operator=(ImportedBankImage&& other) noexcept
{
    if (this != &other)
    {
        Discard();
        mFolder = std::move(other.mFolder);
        mName = std::exchange(other.mName, {});
    }
    return *this;
}

ImportedBankImage ImportedBankImage::Write(std::string_view bytes, std::string& error)
{
    ImportedBankImage image;
    try
    {
        auto folder = std::make_unique<UserFolder>(OpenBankImageFolder());
        if (!folder->IsOpen())
        {
            error = folder->RefusalReason();
            return image;
        }
        // What imports ended by a crash left there, as every interrupted write of the program, and
        // the picture earlier versions kept under one fixed name and could leave behind: removed as
        // a file of the user's, never a link (which stays, with its target) nor another user's file.
        RemoveStaleTemporaryFilesOf(folder->PathOf(std::string(BankImagePathComponent)));
        const std::string earlier(BankImagePathComponent);
        if (const FileRefusal left = folder->Remove(earlier); left != FileRefusal::None && left != FileRefusal::Missing)
            CSingleton<CLog>::GetInstance().Log("preset", CLog::Notice, "The bank picture left by an earlier version, ",
                                                folder->PathOf(earlier), " ", DescribeFileRefusal(left), ": it stays");
        FileRefusal made = FileRefusal::Exists;
        std::string name;
        for (int attempt = 0; attempt < kScratchAttempts && made == FileRefusal::Exists; ++attempt)
        {
            name = TemporaryFileName(BankImagePathComponent);
            made = folder->Create(name, bytes);
        }
        if (made != FileRefusal::None)
        {
            error = folder->PathOf(name) + " " + std::string(DescribeFileRefusal(made));
            return image;
        }
        image.mFolder = std::move(folder);
        image.mName = std::move(name);
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
    }
    return image;
}

bool ImportedBankImage::Install(const std::string& bank, std::string& reason)
{
    if (!IsHeld())
    {
        reason = "no bank picture was imported";
        return false;
    }
    const std::string target = bank + ".png";
    const FileRefusal moved = mFolder->Rename(mName, target, {.replaceFile = true});
    if (moved == FileRefusal::None)
    {
        mName.clear();
        return true;
    }
    reason = mFolder->PathOf(moved == FileRefusal::BadName ? bank : target) + " " +
             std::string(DescribeFileRefusal(moved));
    Discard();
    return false;
}

void ImportedBankImage::Discard()
{
    if (!IsHeld())
        return;
    mFolder->Remove(mName);
    mName.clear();
}

} // namespace Norvane::JuceNorvaneLib
