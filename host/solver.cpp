// The solve run up to the loaded problem: request, board definition, load.
#include "host/solver.h"
#include "board/cbp.h"
#include "host/jsonline.h"
#include "solver_switch/switch.h"

namespace vak {

int CSolver::solve(std::istream& in, std::ostream& out, const nlohmann::json& request, bool progress) {
    const Request req = read_solve_request(request);
    target_flag = req.target_flag;

    CBp::BanDefine(req.side);
    TsuBanDef(req.side);

    ::tsume_pa pa;
    fill_problem(req, pa);
    const ::tsume_rs* rs = tsu_i(target_flag, &pa, 0);
    if (rs->status >= 0) {
        write_line(out, {{"reason", "initialization failed"}, {"result", "failure"}, {"target", target_flag}});
        return 1;
    }
    return search(in, out, req, rs, progress);
}

}  // namespace vak
