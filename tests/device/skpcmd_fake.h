#pragma once
// A stand-in for the device library where a test needs answers the simulated
// disks never give (a clock module in state C447, card errors, any error
// code). Each function answers from a queue of scripted replies (the last
// one repeats; none: result 0 and an empty answer) and logs its call.
#include "device/skpcmd_library.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

struct FakeSkp : fidevice::SkpLibrary {
    struct Reply {
        int result = 0;
        std::string answer;
    };
    std::map<std::string, std::deque<Reply>> replies;
    std::vector<std::string> calls;
    std::string lastErr;
    std::map<std::string, size_t> rooms;   // size of the last room per function

    void script(const std::string& fn, int result, std::string answer = {})
    {
        replies[fn].push_back({result, std::move(answer)});
    }
    int reply(const std::string& fn, const std::string& args, std::string* room)
    {
        calls.push_back(args.empty() ? fn : fn + " " + args);
        if (room) rooms[fn] = room->size();
        auto& q = replies[fn];
        Reply r = q.empty() ? Reply{} : q.front();
        if (q.size() > 1) q.pop_front();
        if (room && r.result == 0) *room = r.answer;
        return r.result;
    }
    size_t count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const auto& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    int opendisk(int t, std::string& s) override { return reply("opendisk", std::to_string(t), &s); }
    int closedisk(int t) override { return reply("closedisk", std::to_string(t), nullptr); }
    int getcurstatus(int t, std::string& s) override { return reply("getcurstatus", std::to_string(t), &s); }
    int getclock(int t, std::string& s) override { return reply("getclock", std::to_string(t), &s); }
    int getexeresult(int t, std::string& s) override { return reply("getexeresult", std::to_string(t), &s); }
    int checkpin(int t, const std::string& p) override { return reply("checkpin", std::to_string(t) + " " + p, nullptr); }
    int queryspace(int t, std::string& s) override { return reply("queryspace", std::to_string(t), &s); }
    int selecttaxapp(int t, int a) override
    {
        return reply("selecttaxapp", std::to_string(t) + " " + std::to_string(a), nullptr);
    }
    int querycurtaxapp(int t, std::string& s) override { return reply("querycurtaxapp", std::to_string(t), &s); }
    int getdiskversion(int t, const std::string& d, std::string& s) override
    {
        return reply("getdiskversion", std::to_string(t) + " " + d, &s);
    }
    void getlasterr(std::string& s) override
    {
        calls.push_back("getlasterr");
        s = lastErr;
    }
    int querysubuser(const std::string& id) override { return reply("querysubuser", "[" + id + "]", nullptr); }
    int readmanagedata(int t, int tag, std::string& s) override
    {
        return reply("readmanagedata", std::to_string(t) + " " + std::to_string(tag), &s);
    }
    int queryrtckeystate(int t, std::string& s) override { return reply("queryrtckeystate", std::to_string(t), &s); }
    int updateclock(int t, int mode, const std::string& id, const std::string& clock) override
    {
        return reply("updateclock", std::to_string(t) + " " + std::to_string(mode) + " " + id + " " + clock, nullptr);
    }
    int writertcinvoice(int mode, const std::string& b) override
    {
        return reply("writertcinvoice", std::to_string(mode) + " " + b, nullptr);
    }
    int makeoutinvo(int type, int flag, const std::string& d, std::string& s) override
    {
        return reply("makeoutinvo", std::to_string(type) + " " + std::to_string(flag) + " " + d, &s);
    }
    int blankoutinvo(const std::string& d) override { return reply("blankoutinvo", d, nullptr); }
    int queryinvosection(std::string& s) override { return reply("queryinvosection", "", &s); }
    int readinvodetaillength(int mode, const std::string& c, std::string& s) override
    {
        return reply("readinvodetaillength", std::to_string(mode) + " " + c, &s);
    }
    int readinvodetail(int mode, const std::string& c, std::string& s) override
    {
        return reply("readinvodetail", std::to_string(mode) + " " + c, &s);
    }
    int querycursum(std::string& s) override { return reply("querycursum", "", &s); }
    int queryallinvotype(std::string& s) override { return reply("queryallinvotype", "", &s); }
    int querycurinvotype(std::string& s) override { return reply("querycurinvotype", "", &s); }
    int selectinvotype(int t) override { return reply("selectinvotype", std::to_string(t), nullptr); }
    int readdeclaredata(int t, const std::string& c, std::string& s) override
    {
        return reply("readdeclaredata", std::to_string(t) + " " + c, &s);
    }
    int writedeclaredata(int f, const std::string& d) override
    {
        return reply("writedeclaredata", std::to_string(f) + " " + d, nullptr);
    }
    int readctldata(const std::string& d, int t, std::string& s) override
    {
        return reply("readctldata", d + " " + std::to_string(t), &s);
    }
    int writecheckinvodetail(const std::string& d) override { return reply("writecheckinvodetail", d, nullptr); }
};
